#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/JsonFile.h"

namespace engine {

class World;
class SceneObject;
class GameComponent;
struct ClassInfo;

/// Builds objects from scene or template data (the format is in docs/content.md).
///
/// What a bad file does:
///  - fails the whole build (nothing is attached): an object hierarchy deeper than 64
///    levels, a template cycle, a template that is missing or not valid JSON, a node that is
///    not an object, a duplicated id;
///  - is reported and keeps the default: an unknown component (skipped), an unknown field,
///    a field of the wrong type, a reference to a missing id, a non-finite number, an asset
///    path that leaves content/ or does not load.
/// Every report names the file, the object path, the component and the field.
class SceneBuilder {
public:
    static constexpr int kMaxObjectDepth = 64;
    using Value = JsonFile::Value;

    SceneBuilder(World& world, std::string file);

    /// Builds every object of `nodes` (an array of objects) detached; false on a fatal error.
    bool buildAll(const Value& nodes);
    /// Builds one object node (a template's root); nullptr on a fatal error.
    std::unique_ptr<SceneObject> buildOne(const Value& node);
    /// Sets every queued field value; call once all objects are built.
    void applyFields();

    std::vector<std::unique_ptr<SceneObject>>& roots() { return roots_; }
    const std::vector<std::string>& errors() const { return errors_; }
    bool failed() const { return fatal_; }
    /// Templates being built (for cycle detection across nested builds).
    void setTemplateStack(std::vector<std::string> stack) { templateStack_ = std::move(stack); }

private:
    struct PendingFields {
        GameComponent* component;
        const ClassInfo* info;
        const Value* fields;        ///< an object of field values, or null
        std::string singleField;    ///< or one field (an override) ...
        const Value* singleValue;   ///< ... and its value
        std::string file;
        std::string idPrefix;
    };
    std::unique_ptr<SceneObject> build(const Value& node, int depth, const std::string& idPrefix, const std::string& file,
                                       const std::string& parentPath);
    void applyObjectProperties(SceneObject& o, const Value& node, const std::string& file, const std::string& path);
    void addComponents(SceneObject& o, const Value& list, const std::string& file, const std::string& path,
                       const std::string& idPrefix);
    void applyOverrides(SceneObject& root, const Value& list, const std::string& file, const std::string& idPrefix,
                        int depth);
    void report(const std::string& file, const std::string& path, const std::string& message);
    void fatal(const std::string& file, const std::string& path, const std::string& message);
    SceneObject* resolve(const std::string& idPrefix, std::string_view id) const;

    World& world_;
    std::string file_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::map<std::string, SceneObject*, std::less<>> ids_;
    std::vector<PendingFields> pending_;
    std::vector<std::shared_ptr<const void>> keepAlive_; ///< template documents the pending fields point into
    std::vector<std::string> templateStack_;
    std::vector<std::string> errors_;
    bool fatal_ = false;
};

} // namespace engine
