#include "engine/core/DecodeContext.h"

#include "engine/core/SceneObject.h"

namespace engine {

std::string DecodeContext::where() const {
    std::string s = file.empty() ? std::string("<data>") : file;
    s += ':';
    if (object) s += " object " + object->path();
    else if (!objectPath.empty()) s += " object " + objectPath;
    if (!component.empty()) s += ", component " + component;
    if (!field.empty()) s += ", field " + field;
    return s;
}

void DecodeContext::error(std::string_view message) {
    errors.push_back(where() + ": " + std::string(message));
}

} // namespace engine
