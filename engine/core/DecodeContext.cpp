/*
 * Builds the location prefix of a decoding error from whichever context parts are set, and gathers
 * the finished texts in `errors`. Nothing is thrown here, so a decoder reports first and then
 * signals failure to its caller itself.
 */
#include "engine/core/DecodeContext.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

std::string DecodeContext::where() const {
    // Names in a broken file can be megabytes long: quote short prefixes only.
    constexpr size_t kPathBytes = 200, kNameBytes = 100;
    std::string s = file.empty() ? std::string("<data>") : Log::excerpt(file, kPathBytes);
    s += ':';
    if (object) s += " object " + Log::excerpt(object->path(), kPathBytes);
    else if (!objectPath.empty()) s += " object " + Log::excerpt(objectPath, kPathBytes);
    if (!component.empty()) s += ", component " + Log::excerpt(component, kNameBytes);
    if (!field.empty()) s += ", field " + Log::excerpt(field, kNameBytes);
    return s;
}

void DecodeContext::error(std::string_view message) {
    // The message is cut separately from the prefix, so a long one never costs the reader the
    // location.
    constexpr size_t kMessageBytes = 400;
    errors.push_back(where() + ": " + Log::excerpt(message, kMessageBytes));
}

} // namespace engine
