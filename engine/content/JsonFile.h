#pragma once
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

/// Reads and parses a JSON file of content data with a nesting limit, so a hostile or
/// broken file cannot exhaust the stack. On failure returns a discarded value and sets
/// `error` to a message naming the file (and the line and column where the parser knows).
class JsonFile {
public:
    static constexpr int kMaxDepth = 256;
    static nlohmann::json read(const std::filesystem::path& file, std::string& error);
    static nlohmann::json parse(const std::string& text, const std::string& fileName, std::string& error);
};

} // namespace engine
