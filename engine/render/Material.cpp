/*
 * Turns JSON text into a material and keeps its named texture slots. Reading from a file goes
 * through the text parser, which checks the keys it knows, fetches textures through the asset
 * cache and fills the slots directly. The first malformed value ends the parse with a null result
 * and a message in `error`, while a texture that fails to load is only logged and replaced by the
 * placeholder. Setters create a slot on first use; getters only look.
 */
#include "engine/render/Material.h"


#include "engine/core/AssetCache.h"
#include "engine/core/FileReader.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// `out` is written only once the whole value has passed, so a refused colour leaves the caller's
// as it was. Array numbers are taken as they come, without clamping to 0..1.
bool readColor(const Json& j, Color& out, std::string& error, const char* what) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#' && s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
            // The digit check above keeps stoi from throwing. "#FF8000" gives 255, 128 and 0, so
            // about (1, 0.502, 0) with alpha 1.
            auto byte = [&](size_t i) { return float(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f; };
            out = Color(byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f);
            return true;
        }
    } else if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float v[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            // One entry that is not a number refuses the whole array, by way of the error below.
            if (!j[i].is_number()) break;
            v[i] = j[i].get<float>();
            if (i + 1 == j.size()) {
                out = Color(v[0], v[1], v[2], v[3]);
                return true;
            }
        }
    }
    error = std::string(what) + ": expected [r, g, b(, a)] or \"#RRGGBB\"";
    return false;
}

bool readVec2(const Json& j, Vec2& out, std::string& error, const std::string& what) {
    if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
        out = Vec2(j[0].get<float>(), j[1].get<float>());
        return true;
    }
    error = what + ": expected [x, y]";
    return false;
}

// The load error stays in a local string, so the parser's own `error` is not touched by a missing
// texture.
std::shared_ptr<Texture> loadTexture(const std::string& path, const std::string& slot) {
    std::string error;
    if (auto t = AssetCache::load<Texture>(path, error)) return t;
    Log::write("material texture " + slot + " \"" + path + "\": " + error + "; drawing the placeholder");
    return Texture::placeholder();
}

} // namespace

// A new slot starts with offset (0, 0) and scale (1, 1), so an offset or scale may be set before
// the texture.
Material::Slot& Material::slot(std::string_view name) {
    auto it = slots_.find(name);
    if (it == slots_.end()) it = slots_.emplace(std::string(name), Slot{}).first;
    return it->second;
}

void Material::setTexture(std::string_view name, std::shared_ptr<Texture> texture) {
    // Must run before the move below, which empties `texture`. Alpha is left out of the test for
    // black.
    if (name == "_EmissionMap" && texture && emissionColor.r == 0 && emissionColor.g == 0 && emissionColor.b == 0)
        emissionColor = Color(1, 1, 1, 1);
    slot(name).texture = std::move(texture);
}

std::shared_ptr<Texture> Material::texture(std::string_view name) const {
    // Null both for an unknown name and for a slot that holds only an offset or scale.
    auto it = slots_.find(name);
    return it == slots_.end() ? nullptr : it->second.texture;
}

bool Material::hasTexture(std::string_view name) const { return texture(name) != nullptr; }

void Material::setTextureOffset(std::string_view name, Vec2 offset) { slot(name).offset = offset; }
Vec2 Material::textureOffset(std::string_view name) const {
    auto it = slots_.find(name);
    return it == slots_.end() ? Vec2(0, 0) : it->second.offset;
}
void Material::setTextureScale(std::string_view name, Vec2 scale) { slot(name).scale = scale; }
Vec2 Material::textureScale(std::string_view name) const {
    auto it = slots_.find(name);
    return it == slots_.end() ? Vec2(1, 1) : it->second.scale;
}

// The member-wise copy duplicates the slot map but only the pointers to the textures.
std::shared_ptr<Material> Material::clone() const { return std::make_shared<Material>(*this); }

std::shared_ptr<Material> Material::fromJsonText(std::string_view text, std::string& error) {
    if (JsonText::nestingDepth(text) > JsonText::kMaxDepth) {
        error = "nested deeper than " + std::to_string(JsonText::kMaxDepth) + " levels";
        return nullptr;
    }
    // With exceptions turned off, bad syntax comes back as a discarded value, caught by the next
    // test.
    const Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return nullptr;
    }
    auto m = std::make_shared<Material>();
    if (j.contains("color") && !readColor(j["color"], m->color, error, "color")) return nullptr;
    // Remembers that the file chose a colour, so an explicit black stays black even with an
    // emission map.
    bool emissionGiven = false;
    if (j.contains("emissionColor")) {
        if (!readColor(j["emissionColor"], m->emissionColor, error, "emissionColor")) return nullptr;
        emissionGiven = true;
    }
    if (j.contains("shader")) {
        const Json& s = j["shader"];
        if (s == "unlit") m->unlit = true;
        else if (s != "lit") {
            error = "shader: expected \"lit\" or \"unlit\"";
            return nullptr;
        }
    }
    if (j.contains("normalScale")) {
        if (!j["normalScale"].is_number()) {
            error = "normalScale: expected a number";
            return nullptr;
        }
        m->normalScale = j["normalScale"].get<float>();
    }
    if (j.contains("textures")) {
        const Json& ts = j["textures"];
        if (!ts.is_object()) {
            error = "textures: expected an object of texture names";
            return nullptr;
        }
        for (auto it = ts.begin(); it != ts.end(); ++it) {
            const std::string& name = it.key();
            const Json& v = it.value();
            Slot s;
            if (v.is_string()) {
                s.texture = loadTexture(v.get<std::string>(), name);
            } else if (v.is_object() && (!v.contains("path") || v["path"].is_string() || v["path"].is_null())) {
                // A missing or null path still makes a slot, carrying just the offset and scale.
                if (v.contains("path") && v["path"].is_string()) s.texture = loadTexture(v["path"].get<std::string>(), name);
                if (v.contains("offset") && !readVec2(v["offset"], s.offset, error, "textures." + name + ".offset")) return nullptr;
                if (v.contains("scale") && !readVec2(v["scale"], s.scale, error, "textures." + name + ".scale")) return nullptr;
            } else if (!v.is_null()) {
                error = "textures." + name + ": expected a path or {\"path\", \"offset\", \"scale\"}";
                return nullptr;
            }
            // Written directly because setTexture would turn an explicit black emission white.
            m->slots_[name] = std::move(s);
        }
    }
    // Tests for a texture, not the key: a null "_EmissionMap" leaves the emission black.
    if (!emissionGiven && m->hasTexture("_EmissionMap")) m->emissionColor = Color(1, 1, 1, 1);
    return m;
}

std::shared_ptr<Material> Material::fromFile(const std::filesystem::path& file, std::string& error) {
    std::string text;
    if (!FileReader::readAll(file, text, error)) return nullptr;
    auto m = fromJsonText(text, error);
    // Only parse errors get the file name put in front; a failed read returns above with the
    // reader's message unchanged.
    if (!m) error = file.filename().string() + ": " + error;
    return m;
}

} // namespace engine
