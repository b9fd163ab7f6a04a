#pragma once
#include <string>
#include <vector>

#include "engine/core/GameComponent.h"
#include "engine/core/GameStatic.h"
#include "engine/core/Ref.h"

namespace engine {
class UiText;
}

/// The bonus race's screen layer: start panel, in-race panel with the countdown and the
/// doll's lights, lose and win panels, the win effect and the blood-effect template. The race
/// time counts down from 65 s once the start button is pressed and stops when the race is
/// over for the runner (it won or was caught), or at 0, which the runner and the contestants
/// treat as time up.
class UiManager : public engine::GameComponent {
public:
    /// The first live HUD.
    static engine::GameStatic<engine::Ref<UiManager>> instance;

    engine::Ref<engine::SceneObject> red;
    engine::Ref<engine::SceneObject> green;
    engine::Ref<engine::SceneObject> startpanel;
    engine::Ref<engine::SceneObject> gameplaypanel;
    engine::Ref<engine::SceneObject> losepanel;
    engine::Ref<engine::SceneObject> winpanel;
    engine::Ref<engine::SceneObject> wineffet;
    engine::Ref<engine::UiText> timershow;
    float t = 65.0f;          ///< s of race time left
    bool startcount = false;  ///< the race has started; the countdown runs until it is over
    engine::Ref<engine::SceneObject> bloodeefect; ///< hidden object copied onto a shot runner

    static void describe(engine::ClassBuilder<UiManager>& c);

    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;

    /// A copy of `bloodeefect` put onto `racer` (still hidden; the caller places and shows
    /// it). The copies are made when the scene starts, one per racer, so a shot builds no
    /// objects in the middle of the race; should they run out, one is made on the spot.
    engine::SceneObject& takeBlood(engine::SceneObject& racer);

    void btnstart();
    void btn_retry();
    void btnhome();

    /// What the countdown shows for `t`: whole seconds, truncated toward zero.
    static std::string countdownText(float t);

private:
    void fillBloodPool();
    std::vector<engine::Ref<engine::SceneObject>> bloodPool_;
};
