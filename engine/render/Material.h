#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

class Texture;

/// How a surface looks: a colour and named textures, each with an offset and a scale of
/// its texture coordinates. Shared by every renderer that names the same file; a renderer's
/// materialInstance() is its own copy.
///
/// Texture names the shader reads: "_MainTex" (albedo, times `color`), "_EmissionMap"
/// (added light, times `emissionColor`), "_DetailAlbedoMap" (a second albedo layer,
/// multiplied in at twice its value so mid grey leaves the colour as it is), "_NormalMap"
/// (a tangent-space normal map: red along +u, green along +v, blue out of the surface, 128
/// for 0; drawn on meshes that have tangents, which model files and primitives do).
///
/// File (content/materials/*.json):
///   {"color": [1, 0.5, 0, 1], "shader": "lit",
///    "emissionColor": [1, 1, 1],
///    "textures": {"_MainTex": "textures/crate.png",
///                 "_DetailAlbedoMap": {"path": "textures/noise.png", "offset": [0, 0], "scale": [4, 4]}},
///    "normalScale": 1}
/// "shader" is "lit" (default) or "unlit" (colour and textures, no light or shadow; fog still
/// applies, so unlit things fade into the distance like the rest).
class Material {
public:
    struct Slot {
        std::shared_ptr<Texture> texture;
        Vec2 offset{0, 0};
        Vec2 scale{1, 1};
    };

    Color color{1, 1, 1, 1};
    /// Light the surface gives off; black by default. Setting an "_EmissionMap" while this is
    /// black makes it white so the map shows.
    Color emissionColor{0, 0, 0, 1};
    bool unlit = false;
    /// How strongly "_NormalMap" bends the normal: its x and y are multiplied by this
    /// (1: as painted, 0: flat).
    float normalScale = 1;

    void setTexture(std::string_view name, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> texture(std::string_view name) const;
    bool hasTexture(std::string_view name) const;
    void setTextureOffset(std::string_view name, Vec2 offset);
    Vec2 textureOffset(std::string_view name) const;
    void setTextureScale(std::string_view name, Vec2 scale);
    Vec2 textureScale(std::string_view name) const;
    const std::map<std::string, Slot, std::less<>>& slots() const { return slots_; }

    /// A copy with its own colour and slots (textures are shared).
    std::shared_ptr<Material> clone() const;

    /// Reads a material file; nullptr with `error` naming the file and the bad value.
    /// Missing textures fall back to the placeholder (logged once by the texture loader).
    static std::shared_ptr<Material> fromFile(const std::filesystem::path& file, std::string& error);
    static std::shared_ptr<Material> fromJsonText(std::string_view text, std::string& error);

private:
    Slot& slot(std::string_view name);
    std::map<std::string, Slot, std::less<>> slots_;
};

} // namespace engine
