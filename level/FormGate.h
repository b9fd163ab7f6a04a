#pragma once
#include <memory>
#include <string>

#include "engine/core/CheckedArray.h"
#include "engine/core/GameComponent.h"

namespace engine {
class AudioClip;
class UiText;
} // namespace engine

/// A place in a level that only some forms get past: a barricade the tank smashes, a river
/// the flying car crosses, a vent the toy squeezes through, an alley the animal runs, a toll
/// lane for the car and the auto-rickshaw. The object carries a trigger volume larger than
/// its `blocker` (solid colliders in the way); a form named in `forms` entering the volume
/// opens the blocker (for good when `smash` is set, with `effect` and `sound`), any other
/// form finds it shut and is told which form passes (`hinttext` on `hint`, for 3 s).
class FormGate : public engine::GameComponent {
public:
    engine::CheckedArray<std::string> forms;  ///< names of the forms let through ("tank", ...)
    engine::Ref<engine::SceneObject> blocker; ///< the colliders in the way; inactive while open
    bool smash = false;                       ///< the right form breaks the blocker for good
    engine::Ref<engine::SceneObject> effect;  ///< shown when it opens (debris, splash); optional
    std::shared_ptr<engine::AudioClip> sound; ///< played when it opens; optional
    engine::Ref<engine::UiText> hint;         ///< where the hint is shown; found by name if empty
    std::string hinttext;                     ///< e.g. "Only the TANK smashes barricades"

    static constexpr float kHintSeconds = 3.0f;
    /// The hint line a gate without `hint` uses (on the gameplay controls).
    static constexpr const char* kHintObject = "GateHint";

    static void describe(engine::ClassBuilder<FormGate>& c);
    void onFirstFrame() override;
    void onZoneEntered(engine::Collider& other) override;
    void onZoneLeft(engine::Collider& other) override;

    /// Whether the form object `form` (a roster form, by its name) is let through.
    bool letsThrough(const engine::SceneObject& form) const;
    bool isOpen() const;
    bool smashed() const { return smashed_; }

private:
    void hidehint();
    /// The player form a collider belongs to (the nearest ancestor tagged "Player"), if any.
    static engine::SceneObject* formOf(engine::Collider& other);

    int inside_ = 0; ///< right forms in the volume now (an open gate shuts when they leave)
    bool smashed_ = false;
};
