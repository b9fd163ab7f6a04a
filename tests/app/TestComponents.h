#pragma once
#include <string>

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameTime.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"

namespace apptest {

/// A fuse that burns `delay` game seconds after it is lit; each burn counts, is stored and
/// logged. Its other operations take each kind of argument.
class Fuse : public engine::GameComponent {
public:
    float delay = 0.5f;
    int burns = 0;
    int frames = 0;
    std::string label;
    engine::Vec3 offset{1, 2, 3};
    engine::Ref<engine::SceneObject> partner;

    void onFrame() override { ++frames; }
    void Light() { invoke("Burn", delay); }
    void Burn() {
        ++burns;
        engine::SettingsStore::setInt("burns", burns);
        engine::Log::write("fuse burnt " + std::to_string(burns));
    }
    void Add(int n) { burns += n; }
    void SetLabel(std::string text) { label = std::move(text); }
    void Pair(engine::SceneObject* other) { partner = engine::Ref<engine::SceneObject>(other); }
    void Freeze() { engine::GameTimeScale::set(0); }
    void Broken() { partner->setActive(false); } // partner unset: a missing reference

    static void describe(engine::ClassBuilder<Fuse>& c) {
        c.field("delay", &Fuse::delay)
            .field("burns", &Fuse::burns)
            .field("frames", &Fuse::frames)
            .field("label", &Fuse::label)
            .field("offset", &Fuse::offset)
            .field("partner", &Fuse::partner)
            .op("Light", &Fuse::Light)
            .op("Burn", &Fuse::Burn)
            .op("Add", &Fuse::Add)
            .op("SetLabel", &Fuse::SetLabel)
            .op("Pair", &Fuse::Pair)
            .op("Freeze", &Fuse::Freeze)
            .op("Broken", &Fuse::Broken);
    }
};

/// Stands in for a UI button: counts presses, holds and releases.
class FakeButton : public engine::GameComponent {
public:
    int presses = 0, holds = 0, releases = 0;
    void press() { ++presses; }
    void hold() { ++holds; }
    void release() { ++releases; }
    static void describe(engine::ClassBuilder<FakeButton>& c) {
        c.field("presses", &FakeButton::presses)
            .field("holds", &FakeButton::holds)
            .field("releases", &FakeButton::releases)
            .op("press", &FakeButton::press)
            .op("hold", &FakeButton::hold)
            .op("release", &FakeButton::release);
    }
};

/// Writes the number of frames it took part in to the store key "frames".
class FrameTally : public engine::GameComponent {
public:
    int frames = 0;
    void onFrame() override { engine::SettingsStore::setInt("frames", ++frames); }
};

inline void registerTestComponents() {
    engine::registerComponent<FrameTally>("FrameTally");
    engine::registerComponent<Fuse>("Fuse");
    engine::registerComponent<FakeButton>("FakeButton");
}

} // namespace apptest
