#pragma once
#include <memory>

#include "engine/core/CheckedArray.h"
#include "engine/core/GameComponent.h"

namespace engine {
class AudioClip;
}

/// The level selection panel: which of the 40 level buttons can be pressed, which of the
/// four season buttons are open (a season opens with its first level), which level button
/// pulses, and the player's choice in "selectedlevel", which the level reads at its start.
/// Its two sub-panels are the season buttons and the level grid; the grid holds one page of
/// ten levels per season.
class levelselection : public engine::GameComponent {
public:
    using ObjectRef = engine::Ref<engine::SceneObject>;

    engine::CheckedArray<ObjectRef> levels;    ///< level i + 1: a UiButton, a PulseTween, its lock icon as first child
    int selectedlevel = 0;                     ///< the level (from 1) chosen on the panel
    std::shared_ptr<engine::AudioClip> buttonSound;
    ObjectRef lvlselection;                    ///< the level grid
    ObjectRef seasonselection;                 ///< the season buttons
    engine::CheckedArray<ObjectRef> modes;     ///< the season buttons (UiButton + PulseTween)
    engine::CheckedArray<ObjectRef> modelocks; ///< their lock overlays
    engine::CheckedArray<ObjectRef> seasonpages; ///< the grid's page of each season; may be empty

    static void describe(engine::ClassBuilder<levelselection>& c);

    void onActivate() override;
    void onDeactivate() override;

    void CheckLevels();
    void modeselected();
    void afterseason();
    void selected_level(int lvl);
    /// A season button: the grid opens on that season's page, then modeselected.
    void showseason(int season);

    /// The index in levels of the highlighted button.
    int highlighted() const { return n; }

private:
    static void setHighlight(engine::SceneObject& button, bool on);
    static void setInteractable(engine::SceneObject& button, bool on);
    void openPage(int season);

    int n = 0;
};
