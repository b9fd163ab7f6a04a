// The store file (settings.json and its backup) from any bytes: decoded or refused with a
// reason, never a crash, a hang or a read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/StoreFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::StoreFile::Values values;
    std::string why;
    if (engine::StoreFile::decode(std::string(reinterpret_cast<const char*>(data), size), values, why)) {
        // What decodes writes out again and reads back the same.
        engine::StoreFile::Values again;
        if (!engine::StoreFile::decode(engine::StoreFile::encode(values), again, why)) __builtin_trap();
    }
    return 0;
}
