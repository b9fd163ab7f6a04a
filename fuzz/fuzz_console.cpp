// A console script from any bytes, played against a small world for at most 200 frames:
// it passes, or fails naming its line; never a crash, and never a wait that outlives the
// frame budget.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/AutomationConsole.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/World.h"

namespace {

class Dial : public engine::GameComponent {
public:
    int turns = 0;
    float level = 0.5f;
    std::string label = "dial";
    engine::Ref<engine::SceneObject> target;
    void press() { ++turns; }
    void Turn(int n) { turns = int(unsigned(turns) + unsigned(n)); } // wraps: the console passes any int
    void Set(float v) { level = v; }
    void Name(std::string s) { label = std::move(s); }
    void Aim(engine::SceneObject* o) { target = engine::Ref<engine::SceneObject>(o); }
    static void describe(engine::ClassBuilder<Dial>& c) {
        c.field("turns", &Dial::turns).field("level", &Dial::level).field("label", &Dial::label).field("target", &Dial::target);
        c.op("press", &Dial::press).op("Turn", &Dial::Turn).op("Set", &Dial::Set).op("Name", &Dial::Name).op("Aim", &Dial::Aim);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::World* world = [] {
        engine::Log::setEcho(false);
        engine::registerComponent<Dial>("Dial");
        auto* w = new engine::World();
        engine::SceneObject& panel = w->createObject("Panel");
        panel.addComponent<Dial>();
        w->createObject("Big Panel", &panel).addComponent<Dial>();
        w->createObject("Off").setActive(false);
        return w;
    }();
    AutomationConsole console(*world, nullptr);
    console.setPrinter([](const std::string&) {});
    console.runScript(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.script", 0.02f, 200);
    engine::SettingsStore::reset();
    engine::Log::clear();
    return 0;
}
