/*
 * Folds a world's state into one 64-bit value by passing a running hash from step to step. of()
 * hashes each root's subtree from the same start value, folds those results together in root order
 * and hands the sum to ofStore(), which adds the settings. Since each step starts from the hash
 * before it, changing the order of the steps changes the result.
 */
#include "engine/core/StateHash.h"

#include "engine/core/FieldHash.h"
#include "engine/core/GameComponent.h"
#include "engine/core/Reflection.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/World.h"

namespace engine {

uint64_t StateHash::ofObject(const SceneObject& o, uint64_t h) {
    h = detail::hashValue(o.name(), h);
    h = detail::hashValue(o.tag(), h);
    const int layer = o.layer();
    const uint8_t active = o.activeSelf() ? 1 : 0;
    h = hashBytes(&layer, sizeof layer, h);
    h = hashBytes(&active, 1, h);
    h = detail::hashValue(o.localPosition(), h);
    h = detail::hashValue(o.localRotation(), h);
    h = detail::hashValue(o.localScale(), h);
    for (const auto& c : o.allComponents()) {
        const uint8_t enabled = c->enabled() ? 1 : 0;
        const std::string_view cls = c->className();
        h = hashBytes(cls.data(), cls.size(), h);
        h = hashBytes(&enabled, 1, h);
        if (const ClassInfo* info = c->classInfo())
            for (const FieldInfo* f : info->allFields()) {
                // A field without a hash function of its own is hashed as the text of its encoded
                // value.
                if (f->hash) h = f->hash(*c, h);
                else {
                    const std::string text = f->encode(*c).dump();
                    h = hashBytes(text.data(), text.size(), h);
                }
            }
    }
    for (const auto& child : o.children()) h = ofObject(*child, h);
    // Marks where the object ends. With B as a child of A the stream closes as B}}, with B as A's
    // sibling as A}B}, so the two trees feed in different bytes.
    return hashBytes("}", 1, h);
}

uint64_t StateHash::ofStore(uint64_t h) {
    for (const std::string& key : SettingsStore::keys()) {
        h = detail::hashValue(key, h);
        switch (SettingsStore::typeOf(key)) {
        case SettingsStore::Type::Int: h = detail::hashValue(SettingsStore::getInt(key), h); break;
        case SettingsStore::Type::Float: h = detail::hashValue(SettingsStore::getFloat(key), h); break;
        case SettingsStore::Type::String: h = detail::hashValue(SettingsStore::getString(key), h); break;
        case SettingsStore::Type::None: break;
        }
    }
    return h;
}

uint64_t StateHash::of(const World& world, std::vector<uint64_t>* perRoot) {
    uint64_t h = kHashStart;
    if (perRoot) perRoot->clear();
    for (const SceneObject* root : world.roots()) {
        // Starting afresh keeps a root's hash independent of the roots before it, so a difference
        // in perRoot points at the root that differs.
        const uint64_t r = ofObject(*root, kHashStart);
        if (perRoot) perRoot->push_back(r);
        h = hashBytes(&r, sizeof r, h);
    }
    return ofStore(h);
}

} // namespace engine
