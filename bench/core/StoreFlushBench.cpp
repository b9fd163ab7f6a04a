// What one end-of-frame store flush costs the frame: encode, temp file, fsync, rename, folder
// fsync at once, or only the encode when the writer thread does the rest. A game that changes
// a key every frame (a slider being dragged) pays this every frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/core/SettingsStore.h"

namespace {

void StoreFlush(benchmark::State& state) {
    namespace fs = std::filesystem;
    std::string dir = (fs::temp_directory_path() / "formshift-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("no temp folder");
        return;
    }
    using engine::SettingsStore;
    SettingsStore::reset();
    SettingsStore::setBackgroundWrites(state.range(1) != 0);
    SettingsStore::open(fs::path(dir) / "settings.json");
    // A full game's worth of keys: progress, volumes and one price per shop item.
    for (int i = 0; i < int(state.range(0)); ++i) SettingsStore::setInt("costgun" + std::to_string(i), 1000 * i);
    SettingsStore::setFloat("music", 1.0f);
    int frame = 0;
    for (auto _ : state) {
        SettingsStore::setFloat("music", float(++frame % 100) / 100.0f);
        SettingsStore::flushIfDirty();
    }
    SettingsStore::reset();
    fs::remove_all(dir);
}
// Args: keys, background writes (0: the frame waits for the disk; 1: the writer thread does).
BENCHMARK(StoreFlush)->Args({50, 0})->Args({50, 1})->Unit(benchmark::kMicrosecond);

} // namespace
