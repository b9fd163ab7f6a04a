// A template file from any bytes: it makes a template (a broken one becomes an inactive
// placeholder object) whose copies land in the world, or it is refused with a line.
#include "engine/core/SceneObject.h"
#include "fuzz/FuzzContent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::Content content;
    content.forget();
    content.write("templates/fuzz.json", data, size);
    std::string error;
    if (auto tmpl = engine::AssetCache::load<engine::TemplateAsset>("templates/fuzz.json", error)) {
        engine::SceneObject& copy = content.world->instantiate(*tmpl);
        content.world->tick(0.02f);
        content.world->destroy(copy);
    }
    content.world->tick(0.02f);
    return 0;
}
