#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>

namespace engine {

/// Reads and parses JSON content files. Scenes can hold tens of thousands of objects, so the
/// structure is parsed with RapidJSON (one arena per file, no recursion) and only field
/// values are handed on as nlohmann::json, the type the reflection layer decodes.
///
/// Nesting is limited, so a hostile or broken file cannot exhaust the stack. On failure the
/// result is null and `error` names the file, the line and the column.
class JsonFile {
public:
    static constexpr int kMaxDepth = 256;
    using Document = rapidjson::Document;
    using Value = rapidjson::Value;

    static std::shared_ptr<Document> read(const std::filesystem::path& file, std::string& error);
    static std::shared_ptr<Document> parse(const std::string& text, const std::string& fileName, std::string& error);
    /// The nlohmann form of a value (field values, small).
    static nlohmann::json toJson(const Value& v);
    /// The value's text for messages, shortened.
    static std::string describe(const Value& v);
};

} // namespace engine
