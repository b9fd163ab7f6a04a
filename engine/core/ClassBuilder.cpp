/*
 * Converts the text of an operation's argument to int, float or bool, and throws
 * std::invalid_argument unless the whole text is a valid value.
 */
#include "engine/core/ClassBuilder.h"

#include <cstdlib>

namespace engine::detail {

int parseIntArg(const OpArg& a) {
    int v = 0;
    const char* b = a.text.data();
    const char* e = b + a.text.size();
    auto r = std::from_chars(b, e, v);
    // Parsing "12x" stops at the x, short of the end; a number too large for int sets ec.
    if (r.ec != std::errc() || r.ptr != e) throw std::invalid_argument("argument '" + a.text + "' is not an int");
    return v;
}

float parseFloatArg(const OpArg& a) {
    char* end = nullptr;
    const float v = std::strtof(a.text.c_str(), &end);
    if (a.text.empty() || end != a.text.c_str() + a.text.size() || !std::isfinite(v))
        throw std::invalid_argument("argument '" + a.text + "' is not a number");
    return v;
}

bool parseBoolArg(const OpArg& a) {
    if (a.text == "true" || a.text == "1") return true;
    if (a.text == "false" || a.text == "0") return false;
    throw std::invalid_argument("argument '" + a.text + "' is not a bool");
}

} // namespace engine::detail
