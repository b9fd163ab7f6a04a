#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

/// JSON files of the content (materials, clips, avatars, controllers, collision layers),
/// read the one safe way: through FileReader (regular files only, of bounded size), nesting
/// checked before any parser or walker recurses into it (a copy, a dump or a reader of deep
/// input would exhaust the stack), then parsed. Scenes and templates are read by JsonFile.
class JsonText {
public:
    /// Nesting deeper than this is damage: no file of the game comes near it.
    static constexpr int kMaxDepth = 256;

    /// The file's JSON; false with `error` "<file>: <why>" (cannot be opened, not a regular
    /// file, nested deeper than kMaxDepth levels, not valid JSON at line L, column C).
    static bool read(const std::filesystem::path& file, nlohmann::json& out, std::string& error);
    /// As read(), for text already in hand; `name` names it in the error.
    static bool parse(std::string_view text, const std::string& name, nlohmann::json& out, std::string& error);
    /// The deepest bracket nesting of `text` outside strings, in one linear pass, without
    /// parsing (text that is not JSON still gets a number).
    static int nestingDepth(std::string_view text);
};

} // namespace engine
