/*
 * Looks up fields and operations of component classes by name or by member function pointer. Each
 * lookup walks from the class up its `base` chain, so a derived entry hides a base's entry of the
 * same name. The registry owns the descriptions and indexes them by name and by type. Field plans
 * for the state hash are cached per class until the shared generation counter changes.
 * callOperation finds the entry through the component's class and runs it under Guard.
 */
#include "engine/core/Reflection.h"

#include "engine/core/FieldHash.h"
#include "engine/core/GameComponent.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"

namespace engine {

const FieldInfo* ClassInfo::field(std::string_view n) const {
    for (const ClassInfo* c = this; c; c = c->base)
        for (const auto& f : c->fields) {
            if (f.name == n) return &f;
            for (const auto& a : f.aliases)
                if (a == n) return &f;
        }
    return nullptr;
}

const OpInfo* ClassInfo::op(std::string_view n) const {
    for (const ClassInfo* c = this; c; c = c->base)
        for (const auto& o : c->ops)
            if (o.name == n) return &o;
    return nullptr;
}

const OpInfo* ClassInfo::op(const OpKey& key) const {
    for (const ClassInfo* c = this; c; c = c->base)
        for (const auto& o : c->ops)
            if (o.key == key) return &o;
    return nullptr;
}

// Recurses to the root class first. The pointers aim into each class's `fields` vector, so they
// dangle once that vector reallocates.
std::vector<const FieldInfo*> ClassInfo::allFields() const {
    std::vector<const FieldInfo*> out;
    if (base) out = base->allFields();
    for (const auto& f : fields) out.push_back(&f);
    return out;
}

// Starts at 1 while fieldListBuilt_ starts at 0, so a class's first hashPlan() call builds even if
// no field was ever added.
uint64_t& fieldGeneration() {
    static uint64_t generation = 1;
    return generation;
}

std::vector<ClassInfo::HashedField>& ClassInfo::hashPlan() const {
    if (fieldListBuilt_ != fieldGeneration()) {
        hashPlan_.clear();
        // A rebuild sets each offset back to -1, so offsets learnt earlier must be learnt again.
        for (const FieldInfo* f : allFields()) hashPlan_.push_back({f, -1, f->plainSize});
        fieldListBuilt_ = fieldGeneration();
        nameHash_ = detail::hashText(name, kHashStart);
    }
    return hashPlan_;
}

uint64_t ClassInfo::nameHash() const {
    hashPlan();
    return nameHash_;
}

ComponentRegistry& ComponentRegistry::get() {
    static ComponentRegistry r;
    return r;
}

ClassInfo& ComponentRegistry::add(std::string name, std::type_index type) {
    if (auto it = byType_.find(type); it != byType_.end()) return *it->second; // registered twice: keep one
    auto info = std::make_unique<ClassInfo>();
    info->name = name;
    info->type = type;
    ClassInfo* p = info.get();
    // Moving the unique_ptr leaves the ClassInfo in place, so `p` and references returned earlier
    // stay valid as classes_ grows.
    classes_.push_back(std::move(info));
    byName_[name] = p;
    byType_[type] = p;
    return *p;
}

const ClassInfo* ComponentRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const ClassInfo* ComponentRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const ClassInfo*> ComponentRegistry::all() const {
    std::vector<const ClassInfo*> out;
    for (auto& c : classes_) out.push_back(c.get());
    return out;
}

bool callOperation(GameComponent& component, std::string_view name, const OpArg& arg) {
    const ClassInfo* info = component.classInfo();
    const OpInfo* op = info ? info->op(name) : nullptr;
    if (!op) {
        Log::write("no operation " + std::string(name) + " on " + std::string(component.className()) + " of " +
                   component.object().path());
        return false;
    }
    return Guard::run(&component, name, [&] { op->call(component, arg); });
}

} // namespace engine
