#pragma once
#include <array>
#include <memory>
#include <string>

#include "engine/core/CheckedArray.h"
#include "engine/core/GameComponent.h"
#include "engine/core/GameStatic.h"
#include "menus/services/LevelReport.h"
#include "combat/LevelLink.h"

namespace engine {
class AnimationController;
class AnimationControllerAsset;
class Avatar;
class Material;
class Texture;
class TemplateAsset;
class UiText;
} // namespace engine

/// The spine of the "gameplay" scene: the roster of forms, the per-level tables, the level's
/// setup and start, and how a level is won or lost. It sits on the level manager object with
/// mygamemanager (the panels), missions (the briefing) and an AudioPlayer.
///
/// Roster slots (the same index in players, controls and cameras): 0 robot, 1 animal,
/// 2 car, 3 flying car, 4 toy, 5 tank, 6 auto-rickshaw. At most one form is active at a time
/// and currentplayer names it.
///
/// It is the LevelLink of the level: combat credits coins, reports the player's loss and
/// finds the coin burst, the form under control and the roster through that interface.
class levelmanager : public engine::GameComponent, public LevelLink {
public:
    template <class T>
    using Array = engine::CheckedArray<T>;
    using ObjectRef = engine::Ref<engine::SceneObject>;

    /// The live level manager (empty outside "gameplay").
    static engine::GameStatic<engine::Ref<levelmanager>> instance;

    Array<std::shared_ptr<engine::TemplateAsset>> levels; ///< level content, index = level - 1
    int selectedlevel = 0;
    int selectedgun = 0;        ///< shop item in use; picks the animal model of slot 1
    int remaintargets = 0;
    int coinsearned = 0;
    Array<int> targets;         ///< targets to destroy per level
    Array<int> targetcoins;     ///< coin goal per level
    Array<ObjectRef> players;
    Array<ObjectRef> controls;
    Array<ObjectRef> cameras;
    Array<ObjectRef> Trans;     ///< transformation rigs
    Array<ObjectRef> playerpos; ///< start marker per level
    Array<ObjectRef> pickups;   ///< power-ups placed in turn
    ObjectRef minimap;          ///< the MinimapController lies in its hierarchy
    ObjectRef currentplayer;    ///< the form under control
    /// The four places, index = levelrules::placeIndex: the full variants and the light ones
    /// (levelrules::lightVariant); the season's is made at the start below `sceneroot`.
    Array<std::shared_ptr<engine::TemplateAsset>> places;
    Array<std::shared_ptr<engine::TemplateAsset>> placeslight;
    ObjectRef place;            ///< the copy of the level's place
    ObjectRef windance;         ///< the victory dance
    ObjectRef currentpickup;
    ObjectRef videobtn;
    engine::Ref<engine::UiText> coinstext;
    engine::Ref<engine::UiText> novideotext;
    ObjectRef currentlevelz;    ///< this level's copy of its content
    ObjectRef story;            ///< the intro; carries the story's AudioPlayer
    std::shared_ptr<engine::TemplateAsset> enemycoinsprefab;
    ObjectRef enemycoins;       ///< the coin burst shared by damageables without their own
    Array<ObjectRef> Animals;   ///< animal models inside slot 1, index = animal number
    Array<ObjectRef> Animalfortrans;
    Array<std::shared_ptr<engine::Avatar>> animalavatars;
    Array<std::shared_ptr<engine::AnimationControllerAsset>> animalanims;
private:
    int counter = 0;            ///< animal number of the animal changer
    /// The coin bursts handed out in turn (the first is `enemycoins`), made at creation.
    static constexpr int kRewardBursts = 4;
    ObjectRef rewardBursts_[kRewardBursts];
    int nextBurst_ = 0;
public:
    engine::Ref<engine::AnimationController> animaltrans;
    engine::Ref<engine::AnimationController> toytrans;
    engine::Ref<engine::AnimationController> tankanim;
private:
    int otherz = 0;             ///< next entry of pickups
public:
    bool picked = false;
    std::shared_ptr<engine::Material> robobodymat, carbodymat, wingmat, toymat, tankmat;
    Array<std::shared_ptr<engine::Texture>> roboskins, carskins, wingskins, toyskins, tankskins;
    engine::Ref<engine::AnimationController> rcolourmenu, ccolourmenu, tcolourmenu, tkcolormenu;

    static void describe(engine::ClassBuilder<levelmanager>& c);

    void onCreate() override;
    void onFirstFrame() override;
    void onDestroy() override;

    // --- start (setup and intro hand-over) -----------------------------------------------
    void StartGamePlay();
    void delaystartup();

    // --- objectives and endings ------------------------------------------------------------
    void coinscount(int coinsreceived) override;
    void cointextz();
    void countfunt();
    void victorydance();
    void failcall() override;
    void waitfail();
    void waitsuccess();
    /// The coin goal of the level being played.
    int goal() const;
    /// Whether the level being played is won by destroying its targets (its `targets` entry
    /// is above 0; its counter then shows the targets left), not by coins.
    bool targetLevel() const;

    // --- what combat asks of the level ---------------------------------------------------
    ObjectRef rewardBurst() const override { return enemycoins; }
    ObjectRef rewardBurstAt(const engine::Vec3& where) override;
    ObjectRef controlledForm() const override { return currentplayer; }
    const engine::CheckedArray<ObjectRef>& formRoster() const override { return players; }
    void formSwitched(engine::SceneObject& from, engine::SceneObject& to) override;

    // --- forms: transformations (targets of the control panels' buttons) -------------------
    // The robot is the hub: each of these hands control from one form to another through a
    // rig that plays for a few seconds; the car and the flying car switch at once.
    void RobotoTiger();
    void TigertoRobot();
    void RobotoToy();
    void ToytoRobot();
    void RobotoCar();
    void CartoRobot();
    void RobotoRikshaw();
    void Rikshaw_to_Robot();
    void RobotoTank();
    void TanktoRobot();
    void CartoFlyingCar();
    void FlyingCartoCar();

    // --- forms: the animal changer, power-ups, the video button -----------------------------
    /// The animal form shows the next animal of the cycle (a "monster" token was taken).
    void AnimalChanger();
    /// Every 3 s: a new power-up at the player when the shown one was taken or left behind.
    void powerupchk();
    /// Takes the power-up rotation of a level's content (its "Powerups" object's children, in
    /// order) and starts it at its first entry. Content without one keeps the scene's rotation.
    void adoptPowerups(engine::SceneObject& content);
    void AnimalchangerReward(std::string_view rewardtype);
    void ToychangerReward(std::string_view rewardtype);
    void novideopopup();

    // --- forms: skin colours ------------------------------------------------------------------
    void colormenustart();
    void colormenu();
    /// Paints every re-skinnable form with colour scheme `colno`.
    void rccolours(int colno);

    /// The animal the next change hides, and the power-up placed next (read by tests and tools).
    int animalCounter() const { return counter; }
    int nextPowerup() const { return otherz; }

    /// A staged transformation: the old form hands over to a rig for `delay` seconds of game
    /// time, then the completion shows the new form where the old one stood, raised by `rise`.
    struct Staged {
        const char* op; ///< the operation that starts it (a button or a script names it)
        int from, to, rig;
        engine::Ref<engine::AnimationController> levelmanager::*player; ///< plays the rig, or none
        const char* state; ///< played on that controller, or nullptr
        float rise;        ///< metres added to the new form's local height
        void (levelmanager::*completion)(); ///< the delayed call that ends it
        float delay;       ///< seconds of game time
        bool sweep;        ///< hide every form, panel and camera first (the way out of the rickshaw)
    };
    /// Every staged transformation: the one table the level plays, cancels and tests walk.
    static const std::array<Staged, 10>& transformations();
    // The completions of the staged transformations, each run by its row's delayed call.
    void rt();
    void tr();
    void rto();
    void tor();
    void rc();
    void cr();
    void rcrikshaw();
    void robot();
    void rtk();
    void tkr();

private:
    static void describeForms(engine::ClassBuilder<levelmanager>& c);
    void soundstory();
    void hideAllForms();

    void beginTransformation(const Staged& t);
    void standOnGround(engine::SceneObject& walker, engine::Vec3 from);
    void completeTransformation(int to, int rig);
    void switchDirectly(int from, int to);
    /// currentplayer and the minimap follow the form in `slot`.
    void takeControl(int slot);
    /// The dance takes the stage: a rig still playing goes, and its completion with it, so
    /// no form (nor its camera) comes back over the dance.
    void dropTransformation();
    void videoofftext();
    void delaymenuoff();
    /// The first colour menu, robot, car, toy, tank, that is active in the scene.
    engine::AnimationController* activeColourMenu() const;

    /// How the level has been decided; the first ending wins.
    enum class Ending { None, Won, Lost };
    Ending ending_ = Ending::None;
};
