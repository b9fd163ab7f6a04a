// A scene file from any bytes: it loads (bad values kept at their defaults, with a line) or
// the load fails with a line, and the world stays whole.
#include "fuzz/FuzzContent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::Content content;
    content.forget();
    content.write("scenes/fuzz.json", data, size);
    std::string error;
    engine::SceneLoader::loadFileNow(*content.world, "scenes/fuzz.json", error);
    content.world->tick(0.02f);
    return 0;
}
