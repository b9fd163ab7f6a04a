/*
 * Measures bracket nesting in one pass with a depth counter and two string flags, using no
 * recursion itself.
 */
#include "engine/core/JsonLimits.h"

#include <algorithm>

namespace engine {

int JsonLimits::nestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char ch : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (ch == '\\') escaped = true;
            else if (ch == '"') inString = false;
            continue;
        }
        // Brackets inside strings don't count: {"a":[1,"]"]} gives 2.
        if (ch == '"') inString = true;
        else if (ch == '{' || ch == '[') deepest = std::max(deepest, ++depth);
        else if (ch == '}' || ch == ']') --depth;
    }
    return deepest;
}

} // namespace engine
