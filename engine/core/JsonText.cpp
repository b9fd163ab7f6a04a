/*
 * Loads JSON from a file or from text already in memory, reporting failure through `error`. read
 * fetches the text and passes it to parse with the path as its name; parse measures the nesting
 * before the recursive work starts.
 */
#include "engine/core/JsonText.h"

#include <algorithm>

#include "engine/core/FileReader.h"

namespace engine {

int JsonText::nestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char ch : text) {
        if (inString) {
            // An escape covers one character, so in "a\\" the second backslash clears the flag and
            // the quote after it ends the string.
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

bool JsonText::parse(std::string_view text, const std::string& name, nlohmann::json& out, std::string& error) {
    if (nestingDepth(text) > kMaxDepth) {
        error = name + ": nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return false;
    }
    try {
        // A parse error is thrown before the assignment, so `out` keeps its earlier value.
        out = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // "[json.exception.parse_error.101] parse error at line 3, column 7: ..." without its tag
        std::string why = e.what();
        // Cuts through the first "] "; a message without one is kept whole.
        if (const size_t at = why.find("] "); at != std::string::npos) why.erase(0, at + 2);
        error = name + ": not valid JSON (" + why + ")";
        return false;
    }
    return true;
}

bool JsonText::read(const std::filesystem::path& file, nlohmann::json& out, std::string& error) {
    std::string text;
    if (!FileReader::readAll(file, text, error)) return false;
    return parse(text, file.generic_string(), out, error);
}

} // namespace engine
