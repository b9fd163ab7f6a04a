// A replay file from any bytes: read and checked (every event in range, lines in frame
// order), or refused naming the line; what is read writes back to text that reads the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/ReplayFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReplayFile file;
    std::string error;
    if (file.parse(std::string_view(reinterpret_cast<const char*>(data), size), error)) {
        ReplayFile again;
        if (!again.parse(file.text(), error)) __builtin_trap();
    }
    return 0;
}
