/*
 * Keeps a symmetric 32 by 32 bit matrix saying which layers may touch, one 32-bit word per layer,
 * shared by the whole process. Loading names the layers first, then opens the matrix fully and
 * clears the bits of each ignored pair, since those pairs are looked up by name.
 * PhysicsWorld::enterWorld passes a layer's row to Bullet as the collision mask when it adds an
 * object.
 */
#include "engine/physics/CollisionLayers.h"


#include <nlohmann/json.hpp>

#include "engine/core/FileReader.h"
#include "engine/core/JsonText.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"

namespace engine {

std::array<uint32_t, 32>& CollisionLayers::rows() {
    // Built on the first call, so even code running during static initialisation finds a filled
    // matrix. Later writes take no lock.
    static std::array<uint32_t, 32> r = [] {
        std::array<uint32_t, 32> a;
        a.fill(0xFFFFFFFFu);
        return a;
    }();
    return r;
}

bool CollisionLayers::collides(int a, int b) {
    // The check must come first: a negative index would become a huge size_t, and shifting a
    // 32-bit value by 32 or more is undefined.
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (rows()[size_t(a)] >> b) & 1u;
}

uint32_t CollisionLayers::row(int a) { return a >= 0 && a < 32 ? rows()[size_t(a)] : 0u; }

void CollisionLayers::setCollides(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    auto& r = rows();
    if (collide) {
        // Both halves are written to keep the matrix symmetric: for layers 2 and 5, row 2 gets
        // 0x20 and row 5 gets 0x04.
        r[size_t(a)] |= 1u << b;
        r[size_t(b)] |= 1u << a;
    } else {
        r[size_t(a)] &= ~(1u << b);
        r[size_t(b)] &= ~(1u << a);
    }
}

void CollisionLayers::reset() { rows().fill(0xFFFFFFFFu); }

bool CollisionLayers::load(const std::string& path) {
    std::string text, error;
    if (!FileReader::readAll(path, text, error)) {
        Log::write("layers: cannot read " + path + " (" + error + "); every layer collides with every layer");
        return false;
    }
    nlohmann::json j;
    if (!JsonText::parse(text, path, j, error) || !j.is_object()) {
        Log::write("layers: " + path + " is not a JSON object; every layer collides with every layer");
        return false;
    }
    bool ok = true;
    if (j.contains("layers")) {
        const auto& names = j["layers"];
        if (!names.is_array() || names.size() > 32) {
            Log::write("layers: " + path + ": \"layers\" must be a list of at most 32 names");
            ok = false;
        } else {
            for (size_t i = 0; i < names.size(); ++i) {
                if (!names[i].is_string()) {
                    Log::write("layers: " + path + ": layer " + std::to_string(i) + " is not a name");
                    ok = false;
                    // A skipped entry still uses up its index, so later names keep their layer
                    // numbers.
                    continue;
                }
                Layers::setName(int(i), names[i].get<std::string>());
            }
        }
    }
    // Pairs ignored by an earlier load collide again unless this file lists them too.
    reset();
    if (j.contains("ignore")) {
        const auto& pairs = j["ignore"];
        if (!pairs.is_array()) {
            Log::write("layers: " + path + ": \"ignore\" must be a list of [layer, layer] pairs");
            return false;
        }
        for (const auto& p : pairs) {
            if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string()) {
                // The replace handler keeps dump from throwing on invalid UTF-8.
                Log::write("layers: " + path + ": bad pair " + p.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + " in \"ignore\"");
                ok = false;
                continue;
            }
            const std::string a = p[0].get<std::string>(), b = p[1].get<std::string>();
            const int ia = Layers::index(a);
            if (ia < 0) {
                Log::write("layers: " + path + ": no layer \"" + a + "\"");
                ok = false;
                continue;
            }
            if (b == "*") {
                // Includes the layer itself, so its own objects stop touching each other.
                for (int k = 0; k < 32; ++k) setCollides(ia, k, false);
                continue;
            }
            const int ib = Layers::index(b);
            if (ib < 0) {
                Log::write("layers: " + path + ": no layer \"" + b + "\"");
                ok = false;
                continue;
            }
            setCollides(ia, ib, false);
        }
    }
    return ok;
}

} // namespace engine
