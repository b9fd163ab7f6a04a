#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;

/// Where a value being decoded comes from, so that every error names the file, the object
/// path, the component and the field; and how references by id are resolved.
struct DecodeContext {
    std::string file;
    std::string objectPath;
    const SceneObject* object = nullptr; ///< when set, its path is used (computed only for a report)
    std::string component;
    std::string field;
    /// Resolves "#id" references; unset where references cannot be resolved.
    std::function<SceneObject*(std::string_view id)> resolveId;
    std::vector<std::string> errors;

    /// Records "file: object /A/B, component C, field f: message".
    void error(std::string_view message);
    std::string where() const;
};

} // namespace engine
