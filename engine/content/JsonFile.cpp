#include "engine/content/JsonFile.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace engine {
namespace {
// Deepest bracket nesting outside strings; a linear pre-scan so the parser itself never
// recurses past the limit (the parser's own callback hook costs quadratic time on long arrays).
int nestingDepth(const std::string& text) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char ch : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (ch == '\\') escaped = true;
            else if (ch == '"') inString = false;
            continue;
        }
        if (ch == '"') inString = true;
        else if (ch == '{' || ch == '[') deepest = std::max(deepest, ++depth);
        else if (ch == '}' || ch == ']') --depth;
    }
    return deepest;
}
} // namespace

nlohmann::json JsonFile::parse(const std::string& text, const std::string& fileName, std::string& error) {
    if (nestingDepth(text) > kMaxDepth) {
        error = fileName + ": nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return nlohmann::json(nlohmann::json::value_t::discarded);
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // Syntax errors, and numbers too large for a double (1e999), which JSON cannot
        // carry as NaN or infinity anyway.
        error = fileName + ": not valid JSON (" + e.what() + ")";
    }
    return nlohmann::json(nlohmann::json::value_t::discarded);
}

nlohmann::json JsonFile::read(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.generic_string() + ": cannot be opened";
        return nlohmann::json(nlohmann::json::value_t::discarded);
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return parse(ss.str(), file.generic_string(), error);
}

} // namespace engine
