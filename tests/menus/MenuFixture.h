/*
 * Builds a headless world and the menu panels that tests poke at, without loading any scene
 * content. SetUp registers the components, clears the settings store and puts a recording provider
 * behind the ads service, so requests are counted instead of shown. A test then calls one of the
 * make functions, which wires the component's fields while its panel is inactive, and activates
 * the panel itself through the kept pointer. The static helpers read the state of a button
 * afterwards and rely on the child order and components that lockedButton sets up.
 */
#pragma once
// Small menu panels built in code: the level list with its season buttons and 40 level
// buttons, and the shop with a few models, each wired as the menu scene wires them.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/audio/Register.h"
#include "engine/core/Ref.h"
#include "engine/core/SettingsStore.h"
#include "engine/kits/Register.h"
#include "engine/kits/ads/AdsService.h"
#include "engine/kits/tween/PulseTween.h"
#include "engine/ui/Register.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiText.h"
#include "menus/Register.h"
#include "menus/gunselection.h"
#include "menus/levelselection.h"
#include "tests/support/WorldFixture.h"

namespace menustest {

class MenuFixture : public testsupport::WorldFixture {
protected:
    // The base set-up runs first because installAudio needs the world. The store is cleared here
    // as well as in TearDown, so a test starts with no keys even if something outside this fixture
    // wrote some.
    void SetUp() override {
        WorldFixture::SetUp();
        engine::registerAudioComponents();
        engine::registerUiComponents();
        engine::registerKitsComponents();
        registerMenusComponents();
        engine::SettingsStore::reset();
        engine::EngineOptions options;
        options.headless = true;
        engine::installAudio(*world, options);
        auto recording = std::make_unique<engine::RecordingAdsProvider>();
        // The raw pointer has to be taken before the move, which leaves `recording` empty. From
        // then on the service owns the provider and `ads` only observes it.
        ads = recording.get();
        engine::AdsService::setProvider(std::move(recording));
        engine::AdsService::setInterstitialInterval(0); // every request reaches the provider
    }
    // The world goes first, so settings written by components on their way out are wiped too and
    // cannot reach the next test.
    void TearDown() override {
        WorldFixture::TearDown();
        engine::SettingsStore::reset();
    }

    // Being inactive lets the caller add components and fill in their fields before
    // setActive(true) sets them going.
    engine::SceneObject& hidden(const std::string& name, engine::SceneObject* parent = nullptr) {
        auto& o = world->createObject(name, parent);
        o.setActive(false);
        return o;
    }

    /// A button with a pulse (off) and its lock icon as first child, locked as the scene has it.
    engine::SceneObject& lockedButton(const std::string& name, engine::SceneObject& parent) {
        // The lock must stay the first child: locked() and makeLevelPanel both reach it as
        // child(0). Add further children after it.
        auto& b = world->createObject(name, &parent);
        b.addComponent<engine::UiButton>().interactable = false;
        b.addComponent<engine::PulseTween>().setEnabled(false);
        world->createObject("Lock", &b);
        return b;
    }

    /// The level panel, inactive, with `count` level buttons and four season buttons (the
    /// first open, as the scene has it).
    levelselection& makeLevelPanel(int count = 40) {
        panel = &hidden("LevelPanel");
        panel->addComponent<engine::AudioPlayer>().playOnEnable = false;
        auto& ls = panel->addComponent<levelselection>();
        ls.buttonSound = engine::AudioClip::silence(0.05f);
        auto& seasons = world->createObject("Seasons", panel);
        auto& grid = world->createObject("Grid", panel);
        ls.seasonselection = engine::Ref<engine::SceneObject>(seasons);
        ls.lvlselection = engine::Ref<engine::SceneObject>(grid);
        // Four seasons match the cap of 3 in the page index below; modes, modelocks and
        // seasonpages share the index k.
        for (int k = 0; k < 4; ++k) {
            auto& b = lockedButton("Season" + std::to_string(k), seasons);
            if (k == 0) {
                b.getComponent<engine::UiButton>()->interactable = true;
                b.child(0).setActive(false);
            }
            ls.modes.push_back(engine::Ref<engine::SceneObject>(b));
            ls.modelocks.push_back(engine::Ref<engine::SceneObject>(b.child(0)));
            auto& page = world->createObject("Page" + std::to_string(k), &grid);
            ls.seasonpages.push_back(engine::Ref<engine::SceneObject>(page));
        }
        for (int i = 0; i < count; ++i) {
            // Ten levels go on a page and the last page takes the rest: i = 9 gives page 0, i = 10
            // page 1, i = 39 page 3, and with a count of 45, i = 44 would give 4 and is capped to
            // 3.
            auto& page = *ls.seasonpages[std::min(i / 10, 3)];
            ls.levels.push_back(engine::Ref<engine::SceneObject>(lockedButton("Level" + std::to_string(i + 1), page)));
        }
        return ls;
    }

    /// The shop panel, inactive, with one model per price and its stage.
    gunselection& makeShop(const std::vector<int>& prices) {
        // `prices` must hold at least one entry, because Guns[0] is read below as the selected
        // item.
        shopPanel = &hidden("ShopPanel");
        shopPanel->addComponent<engine::AudioPlayer>().playOnEnable = false;
        auto& shop = shopPanel->addComponent<gunselection>();
        // The stage is created without a parent, so opening the panel does not show it by itself;
        // the shop component has to switch it.
        auto& stage = hidden("Stage");
        shop.playerParent = engine::Ref<engine::SceneObject>(stage);
        // Guns, cost and names are parallel lists: entry j in each describes the same item, so
        // they must grow together.
        for (size_t j = 0; j < prices.size(); ++j) {
            shop.Guns.push_back(engine::Ref<engine::SceneObject>(hidden("Model" + std::to_string(j), &stage)));
            shop.cost.push_back(prices[j]);
            shop.names.push_back("Item" + std::to_string(j));
        }
        shop.selectedgun = shop.Guns[0];
        auto& price = world->createObject("Price", shopPanel);
        shop.guncost = price.addComponent<engine::UiText>();
        shop.itemname = world->createObject("Name", shopPanel).addComponent<engine::UiText>();
        shop.buybutton = engine::Ref<engine::SceneObject>(world->createObject("Buy", shopPanel));
        shop.selectbutton = engine::Ref<engine::SceneObject>(world->createObject("Select", shopPanel));
        shop.nocash = engine::Ref<engine::SceneObject>(hidden("NoCash", shopPanel));
        shop.buttonSound = engine::AudioClip::silence(0.05f);
        return shop;
    }

    // The button must carry a PulseTween, as those from lockedButton do; the result of
    // getComponent is used unchecked.
    static bool pulsing(const engine::SceneObject& button) { return button.getComponent<engine::PulseTween>()->enabled(); }
    static bool interactable(const engine::SceneObject& button) {
        return button.getComponent<engine::UiButton>()->interactable;
    }
    // Reads the lock's own flag, so the answer does not depend on whether the page or panel above
    // it is open.
    static bool locked(const engine::SceneObject& button) { return button.child(0).activeSelf(); }

    engine::RecordingAdsProvider* ads = nullptr;
    // Null until makeLevelPanel runs; the world owns the object.
    engine::SceneObject* panel = nullptr;
    // Null until makeShop runs, so activate the shop only after that call.
    engine::SceneObject* shopPanel = nullptr;
};

} // namespace menustest
