// A model file (.glb, or .gltf text) from any bytes: a model whose every index, count and
// byte range was checked, or a refusal naming the file.
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/core/AssetCache.h"
#include "engine/core/Log.h"
#include "engine/model/GltfModel.h"
#include "engine/render/Mesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path root = [] {
        engine::Log::setEcho(false);
        std::string dir = (std::filesystem::temp_directory_path() / "formshift-fuzz-model-XXXXXX").string();
        if (!mkdtemp(dir.data())) abort();
        std::filesystem::create_directories(std::filesystem::path(dir) / "models");
        engine::AssetCache::setContentRoot(dir);
        return std::filesystem::path(dir);
    }();
    const std::vector<unsigned char> bytes(data, data + size);
    const bool binary = size >= 4 && std::memcmp(data, "glTF", 4) == 0;
    std::string error;
    if (auto model = engine::GltfModel::fromMemory(bytes, binary, "models/fuzz.glb", root / "models", error)) {
        for (const auto& mesh : model->meshes)
            for (const auto& p : mesh.primitives)
                for (uint32_t i : p.mesh->indices)
                    if (i >= p.mesh->vertices.size()) __builtin_trap();
    }
    engine::Log::clear();
    return 0;
}
