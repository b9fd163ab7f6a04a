#pragma once
#include <memory>
#include <string>

#include "engine/core/CheckedArray.h"
#include "engine/core/GameComponent.h"
#include "menus/services/MainMenuState.h"

namespace engine {
class AnimationController;
class AudioClip;
class Camera;
class SceneLoad;
class UiImage;
class UiText;
} // namespace engine

/// The controller of the "mainmenu" scene, on the object that carries the menu's camera and
/// the AudioPlayer of its button sound. It prepares the screen and the advertising service,
/// keeps the cash display current, moves the player between the panels (main, shop, mode,
/// level selection, settings, quit, loading), loads a level or the bonus race in the
/// background behind the loading panel, runs the animal showcase and opens the links.
///
/// Panel flow: main -> (Play) shop -> (Next) mode selection -> level selection ->
/// (startmission) "gameplay" or (bonusarea) "LifeGame". Back: shop -> main; mode or level
/// selection -> shop. Escape, a phone's back key and a gamepad's B or back button close the
/// open dialog (quit, settings, rating), open the quit question on the main panel, and act
/// as Back elsewhere.
///
/// gameplayback (from MainMenuState, in the shared layer): true opens the menu on level
/// selection (back from a level's "next"); written only by the level and the race.
class MainMenu : public engine::GameComponent, public MainMenuState {
public:
    using ObjectRef = engine::Ref<engine::SceneObject>;

    engine::Ref<engine::Camera> maincamera; ///< the camera on this object, found at the first frame
    ObjectRef settingp;
    ObjectRef quitp;
    ObjectRef mainmenu;
    ObjectRef gunselection;
    ObjectRef modeselection;
    ObjectRef levelselection;
    ObjectRef loadingpanel;
    std::shared_ptr<engine::AudioClip> buttonSound;
    int totalcash = 0;                  ///< "Cash" as last shown
    engine::Ref<engine::UiText> cashtext;
    engine::CheckedArray<ObjectRef> Animals; ///< the showcase's models, shown one at a time
    ObjectRef dino;                     ///< shown with the main panel; may be empty
    engine::Ref<engine::AnimationController> animaltrans; ///< plays "forward" and "reverse"
    std::string rateUsLink;
    std::string moreAppsLink;
    std::string privacyLink;
    /// "host:port" the network check asks before a link opens (a setting of the scene).
    std::string networkCheckHost = "example.com:80";
    /// Real seconds a link waits for the network check's answer before it gives up.
    float linkWaitSeconds = 5.0f;
    ObjectRef ratingp;                  ///< the rating panel, closed by the back key; may be empty
    ObjectRef controlsp;                ///< the CONTROLS page: back returns to the settings; may be empty
    engine::Ref<engine::UiImage> loadingbar; ///< follows the background load; may be empty

    static void describe(engine::ClassBuilder<MainMenu>& c);

    void onFirstFrame() override;
    void onFrame() override;

    void Play();
    void OnView();
    void Settings();
    void Quit();
    void Yes();
    void No();
    void Back();
    void Next();
    void startmission();
    void bonusarea();
    void SelectScene(int levelIndex);
    void SelectMode(int _modeIndex);
    void Rateus();
    void MoreApps();
    void Privacy();
    void UpdateCash();
    void forwardanim();
    void reverseanim();

    engine::Routine LoadYourAsyncScene();
    engine::Routine LoadLifeScene();

    /// The showcase model on display (tests, the inspector).
    int showcaseIndex() const { return counter; }
    /// The load of the last SelectScene or bonus race, if any.
    const std::shared_ptr<engine::SceneLoad>& currentLoad() const { return async; }

private:
    void delayrev();
    void gameplay();
    void click();
    void openLink(const std::string& link);
    /// The back key: the open dialog, the quit question, or Back.
    void backKey();
    /// Polls a background load once per frame until the new scene is active.
    engine::Routine backgroundLoad(std::shared_ptr<engine::SceneLoad> load);

    /// Opens the link waiting for the network check once its answer has come (every frame).
    void answerLink();

    int counter = 0;
    std::shared_ptr<engine::SceneLoad> async;
    std::string pendingLink_;  ///< the link whose button was pressed, until the answer comes
    double linkAskedAt_ = 0;   ///< real time of the press
};
