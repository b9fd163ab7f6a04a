#pragma once

namespace engine {
/// The loaders of glTF model files (.glb, .gltf): a model as a template, and its parts
/// (meshes, materials, skins, clips, its controller) by "file#name" content paths.
void registerModelComponents();
} // namespace engine
