#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/OpArg.h"
#include "engine/core/OpKey.h"

namespace engine {

class GameComponent;
class Object;
class SceneObject;
struct DecodeContext;

using Json = nlohmann::json;
/// Maps an object or component of a copied subtree to its copy (or returns it unchanged).
using RemapFn = std::function<Object*(Object*)>;

/// An editor field of a component class: how data sets it, reads it and copies it.
struct FieldInfo {
    std::string name;
    std::string typeName;                 ///< "int", "float", "ref<SceneObject>", "array<float>", ...
    std::vector<std::string> aliases;     ///< older names that still load
    std::function<bool(GameComponent&, const Json&, DecodeContext&)> decode;
    std::function<Json(const GameComponent&)> encode;
    std::function<void(const GameComponent& from, GameComponent& to, const RemapFn&)> copy;
    /// The value into a running hash (replays check a hash of the scene's state each frame).
    std::function<uint64_t(const GameComponent&, uint64_t)> hash;
    /// For a field of plain bytes (numbers, flags, vectors, colours, masks): its size, and
    /// where it lies in a component, so the state hash reads it without a call.
    uint8_t plainSize = 0;
    std::function<const void*(const GameComponent&)> plainAddress;
};

/// A public operation: no argument, or one int, float, bool, string or object argument.
/// Operations returning a Routine are started as routines when called by name.
struct OpInfo {
    std::string name;
    std::string argType; ///< "", "int", "float", "bool", "string", "object"
    OpKey key;           ///< the member function it was described with
    std::function<void(GameComponent&, const OpArg&)> call;
};

/// One description per component class; serves the loader, delayed calls, UI bindings,
/// animation events, the automation console and the inspector.
struct ClassInfo {
    std::string name;
    std::type_index type = typeid(void);
    const ClassInfo* base = nullptr;
    std::function<std::unique_ptr<GameComponent>()> create;
    std::function<bool(const GameComponent&)> isInstance;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    uint8_t hooks = 0xFF; ///< per-frame hooks the class overrides (HookBits in GameComponent.h)

    /// Looks in this class, then its bases; matches aliases too.
    const FieldInfo* field(std::string_view name) const;
    const OpInfo* op(std::string_view name) const;
    /// The operation described with this member function pointer (`invoke(&T::op, s)`).
    const OpInfo* op(const OpKey& key) const;
    /// Fields of the bases first, then this class's, in declaration order.
    std::vector<const FieldInfo*> allFields() const;
    /// allFields() built once (again if fields were added since), with the hash of the
    /// class's name: what the replay's state hash walks every frame without allocating.
    /// A plain field's offset is learnt from the first instance hashed (-1 before).
    struct HashedField {
        const FieldInfo* field;
        int32_t offset; ///< of a plain field in an instance; -1 until learnt
        uint8_t size;   ///< of a plain field; 0 for the others (hashed through field->hash)
    };
    std::vector<HashedField>& hashPlan() const;
    uint64_t nameHash() const;

private:
    mutable std::vector<HashedField> hashPlan_;
    mutable uint64_t fieldListBuilt_ = 0; ///< the fields' generation it was built at
    mutable uint64_t nameHash_ = 0;
};

/// Counts every field added to any class, so kept field lists know when to build again.
uint64_t& fieldGeneration();

/// The registry of component classes.
class ComponentRegistry {
public:
    static ComponentRegistry& get();
    ClassInfo& add(std::string name, std::type_index type);
    const ClassInfo* find(std::string_view name) const;
    const ClassInfo* find(std::type_index type) const;
    std::vector<const ClassInfo*> all() const;

private:
    std::vector<std::unique_ptr<ClassInfo>> classes_;
    std::map<std::string, ClassInfo*, std::less<>> byName_;
    std::map<std::type_index, ClassInfo*> byType_;
};

} // namespace engine
