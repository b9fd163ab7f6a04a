#pragma once
// A small "gameplay" scene built in code: the level manager object with every level
// component, seven forms with their control panels and cameras, the panels, the intro and
// 40 one-object level templates. Each test changes what it needs before calling start().
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioPlayer.h"
#include "engine/core/World.h"
#include "engine/kits/ads/AdsService.h"
#include "engine/ui/UiText.h"
#include "level/Story.h"
#include "level/TimeController.h"
#include "level/levelmanager.h"
#include "level/missions.h"
#include "level/mygamemanager.h"
#include "tests/support/WorldFixture.h"

namespace leveltest {

/// A template made in code: one object, stored inactive like every template.
class CodeTemplate : public engine::TemplateAsset {
public:
    explicit CodeTemplate(std::string name) : name_(std::move(name)) {}
    std::unique_ptr<engine::SceneObject> build(engine::World& world) const override {
        auto o = world.createDetached(name_);
        o->setActive(false);
        return o;
    }

private:
    std::string name_;
};

class LevelFixture : public testsupport::WorldFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Builds the scene (once) and puts it into the world; the first frame follows at step().
    void build();
    /// build(), then the first frame.
    void start();
    /// Runs until the intro hands over (skips it through StartGamePlay's guard-free twin).
    void skipIntro();
    /// Game seconds in frames of 0.02 s (game time runs at the time scale).
    void run(float seconds) { simulate(seconds); }
    int logCount(const std::string& text) const;

    engine::RecordingAdsProvider* ads = nullptr;

    std::unique_ptr<engine::SceneObject> root_;
    engine::SceneObject* manager = nullptr;
    levelmanager* level = nullptr;
    mygamemanager* flow = nullptr;
    missions* brief = nullptr;
    engine::AudioPlayer* voice = nullptr;
    TimeController* clock = nullptr;
    std::array<engine::SceneObject*, 7> forms{}, controls{}, cameras{};
    std::vector<engine::SceneObject*> markers, animals;
    engine::SceneObject *windance = nullptr, *story = nullptr, *flyObject = nullptr, *storyCamera = nullptr;
    engine::SceneObject *storyPanel = nullptr, *skipPanel = nullptr, *storyPlayers = nullptr;
    std::vector<engine::SceneObject*> runners, robots;
    engine::SceneObject *mapcanvas = nullptr, *mapCamera = nullptr, *minimap = nullptr;
    engine::SceneObject *successpanel = nullptr, *failpanel = nullptr, *pausedpanel = nullptr, *missionpanel = nullptr;
    engine::SceneObject *gameplaycontrols = nullptr, *timeuppanel = nullptr, *loading = nullptr, *timerSound = nullptr;
    engine::UiText* coinstext = nullptr;
    engine::UiText* missionText = nullptr;
    engine::UiText* timeText = nullptr;
    Story* intro = nullptr;
};

} // namespace leveltest
