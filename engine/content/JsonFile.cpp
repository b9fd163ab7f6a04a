#include "engine/content/JsonFile.h"

#include <fstream>
#include <sstream>

namespace engine {
namespace {
struct TooDeep {};
} // namespace

nlohmann::json JsonFile::parse(const std::string& text, const std::string& fileName, std::string& error) {
    try {
        auto limit = [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
            if (depth > kMaxDepth) throw TooDeep{};
            return true;
        };
        return nlohmann::json::parse(text, limit);
    } catch (const TooDeep&) {
        error = fileName + ": nested deeper than " + std::to_string(kMaxDepth) + " levels";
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
