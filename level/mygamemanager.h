#pragma once
#include <memory>

#include "engine/core/GameComponent.h"

namespace engine {
class AudioClip;
}

/// The panels and the flow of one level: the mission panel's start, pause and resume, the
/// success, failure and time-up panels, and every way out of the level with its scene load.
/// Its operations are the targets of the on-screen buttons.
class mygamemanager : public engine::GameComponent {
public:
    using ObjectRef = engine::Ref<engine::SceneObject>;

    ObjectRef mapcanvas;        ///< the minimap's canvas; its CanvasGroup opacity is switched
    ObjectRef successpanel;
    ObjectRef failpanel;
    ObjectRef pausedpanel;
    ObjectRef missionpanel;     ///< the typed mission line and the start button
    ObjectRef gameplaycontrols; ///< hidden until the mission starts
    ObjectRef timeuppanel;
    ObjectRef loading;          ///< shown while the level reloads
    std::shared_ptr<engine::AudioClip> buttonSound;
    bool soundchk = true;       ///< the mission line's recording may play until the mission starts

    static void describe(engine::ClassBuilder<mygamemanager>& c);

    void onFirstFrame() override;
    /// Escape, the pad's start and the window losing focus pause the level in play (the
    /// pause panel); Escape or start on the pause panel resumes; Escape on the mission panel
    /// goes back to the menu.
    void onFrame() override;
    void onDestroy() override;

    void Startmission();
    void Paused();
    void Resume();
    void Mission();
    void Timeup();
    void Success();
    void Failed();
    void Restart();
    void Next1();
    void Next();
    void Home();
    void statusgameplaycanvas(int val);

    engine::Routine LoadYourAsyncScene();
private:
    bool inPlay() const;
    bool missionShown_ = false; ///< the mission panel was up last frame
public:
    engine::Routine LoadYourAsyncScene1();

private:
    void delays();
    void click();
    engine::Routine loadScene(const char* name);
};
