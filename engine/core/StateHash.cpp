/*
 * Folds a world's objects and then the store into one 64-bit value. Each root is walked depth
 * first, with one running hash passed through the object's own data, its components and its
 * children, so order counts as much as content. Only the own data can come from a value kept in
 * the object; component fields are hashed again on every walk.
 */
#include "engine/core/StateHash.h"

#include <utility>

#include "engine/core/FieldHash.h"
#include "engine/core/GameComponent.h"
#include "engine/core/Reflection.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/World.h"

namespace engine {

namespace {

uint64_t ownData(const SceneObject& o) {
    uint64_t h = kHashStart;
    h = detail::hashText(o.name(), h);
    h = detail::hashText(o.tag(), h);
    // The layer fills the low 32 bits and the active flag bit 32, so active layer 5 gives
    // 0x100000005. The uint32_t cast keeps a negative layer from sign-extending over the flag.
    h = hashWord(uint64_t(uint32_t(o.layer())) | (o.activeSelf() ? 1ull << 32 : 0), h);
    h = detail::hashValue(o.localPosition(), h);
    h = detail::hashValue(o.localRotation(), h);
    h = detail::hashValue(o.localScale(), h);
    return h ? h : 1; // 0 marks a stale cache
}

const char* const kUnregistered = "?";

} // namespace

uint64_t StateHash::objectHash(const SceneObject& o, uint64_t h, bool cached) {
    uint64_t own = cached ? o.ownHash_ : 0;
    if (!own) {
        own = ownData(o);
        if (cached) o.ownHash_ = own;
    }
    h = hashWord(own, h);
    const auto& components = o.allComponents();
    const auto& children = o.children();
    // The walk waits on memory more than it computes: ask for the next objects early.
    for (const auto& child : children) __builtin_prefetch(child.get());
    for (const auto& c : components) __builtin_prefetch(c.get());
    for (const auto& c : components) {
        const ClassInfo* info = c->classInfo();
        h = hashWord(info ? info->nameHash() : detail::hashText(kUnregistered, kHashStart), h);
        h = hashWord(c->enabled() ? 1 : 0, h);
        if (!info) continue;
        // Plain fields go to two running values in turn, so that their multiplies overlap.
        const auto* base = reinterpret_cast<const unsigned char*>(c.get());
        // With plain fields a, b, c, one value takes a then c and the other takes b. The different
        // starting values keep the two lanes distinct.
        uint64_t p = kHashStart, q = ~kHashStart;
        for (ClassInfo::HashedField& f : info->hashPlan()) {
            // Size 0 marks a field without plain bytes: it goes straight into h, ahead of p and q,
            // which are folded in after the loop.
            if (!f.size) {
                h = f.field->hash(*c, h);
                continue;
            }
            if (f.offset < 0) // learnt once: a field lies at the same place in every instance
                f.offset = int32_t(static_cast<const unsigned char*>(f.field->plainAddress(*c)) - base);
            p = hashData(base + f.offset, f.size, p);
            std::swap(p, q);
        }
        h = hashWord(q, hashWord(p, h));
    }
    for (const auto& child : children) h = objectHash(*child, h, cached);
    // The closing word marks where a subtree ends: without it, A holding B and C would feed the
    // same words as A holding B that holds C.
    return hashWord(0x7d, h);
}

uint64_t StateHash::ofObject(const SceneObject& object, uint64_t h) { return objectHash(object, h, true); }

uint64_t StateHash::ofStore(uint64_t h) {
    for (const std::string& key : SettingsStore::keys()) {
        h = detail::hashText(key, h);
        switch (SettingsStore::typeOf(key)) {
        case SettingsStore::Type::Int: h = detail::hashValue(SettingsStore::getInt(key), h); break;
        case SettingsStore::Type::Float: h = detail::hashValue(SettingsStore::getFloat(key), h); break;
        case SettingsStore::Type::String: h = detail::hashValue(SettingsStore::getString(key), h); break;
        case SettingsStore::Type::None: break;
        }
    }
    return h;
}

uint64_t StateHash::worldHash(const World& world, std::vector<uint64_t>* perRoot, bool cached) {
    uint64_t h = kHashStart;
    if (perRoot) perRoot->clear();
    for (const SceneObject* root : world.roots()) {
        // Every root starts from kHashStart, so a perRoot entry does not depend on the roots
        // before it.
        const uint64_t r = objectHash(*root, kHashStart, cached);
        if (perRoot) perRoot->push_back(r);
        h = hashWord(r, h);
    }
    return ofStore(h);
}

uint64_t StateHash::of(const World& world, std::vector<uint64_t>* perRoot) { return worldHash(world, perRoot, true); }

uint64_t StateHash::full(const World& world) { return worldHash(world, nullptr, false); }

} // namespace engine
