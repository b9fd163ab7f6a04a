#pragma once
#include <string>

#include "engine/core/GameComponent.h"

/// A keyboard key for an on-screen button: pressing `key` presses the button on the same
/// object, but only while the button is shown (its panel active) and interactable. In one
/// frame at most one keyed button is pressed, whatever keys are down, so a key can never
/// start two transformations at once nor reach a button the player cannot see.
class ButtonKey : public engine::GameComponent {
public:
    std::string key; ///< an input key name, e.g. "1", "R", "F"

    static void describe(engine::ClassBuilder<ButtonKey>& c);

    void onFrame() override;
};
