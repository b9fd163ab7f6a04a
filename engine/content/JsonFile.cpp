/*
 * Parses JSON text into a shared RapidJSON document and turns parsed values into nlohmann::json or
 * short message text. Reading a file only loads its text and passes it on to the parser. The depth
 * check runs before parsing, and it also bounds the two conversions, which walk a value
 * recursively.
 */
#include "engine/content/JsonFile.h"

#include <algorithm>

#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/core/FileReader.h"
#include "engine/core/JsonText.h"

namespace engine {
namespace {
void lineAndColumn(const std::string& text, size_t offset, int& line, int& column) {
    line = 1;
    column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}
} // namespace

std::shared_ptr<JsonFile::Document> JsonFile::parse(const std::string& text, const std::string& fileName, std::string& error) {
    if (JsonText::nestingDepth(text) > kMaxDepth) {
        error = fileName + ": nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return nullptr;
    }
    auto doc = std::make_shared<Document>();
    // Text must be UTF-8: a stray byte would otherwise reach the field readers, and every
    // message or hash that writes the value out again.
    doc->Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(text.c_str(), text.size());
    if (doc->HasParseError()) {
        int line, column;
        lineAndColumn(text, doc->GetErrorOffset(), line, column);
        const auto code = doc->GetParseError();
        const char* why = code == rapidjson::kParseErrorNumberTooBig         ? "number too large for a double"
                          : code == rapidjson::kParseErrorStringInvalidEncoding ? "text that is not UTF-8"
                                                                                : rapidjson::GetParseError_En(code);
        error = fileName + ":" + std::to_string(line) + ":" + std::to_string(column) + ": not valid JSON (" + why + ")";
        return nullptr;
    }
    return doc;
}

std::shared_ptr<JsonFile::Document> JsonFile::read(const std::filesystem::path& file, std::string& error) {
    std::string text;
    if (!FileReader::readAll(file, text, error)) return nullptr;
    return parse(text, file.generic_string(), error);
}

nlohmann::json JsonFile::toJson(const Value& v) {
    switch (v.GetType()) {
    case rapidjson::kNullType: return nullptr;
    case rapidjson::kFalseType: return false;
    case rapidjson::kTrueType: return true;
    // The explicit length keeps text that follows an embedded zero character.
    case rapidjson::kStringType: return std::string(v.GetString(), v.GetStringLength());
    case rapidjson::kNumberType:
        // Integer forms are tried before double so that large whole numbers stay exact:
        // 9223372036854775808 is one too large for int64 and is kept as uint64.
        if (v.IsInt64()) return v.GetInt64();
        if (v.IsUint64()) return v.GetUint64();
        return v.GetDouble();
    case rapidjson::kArrayType: {
        nlohmann::json a = nlohmann::json::array();
        for (const auto& e : v.GetArray()) a.push_back(toJson(e));
        return a;
    }
    case rapidjson::kObjectType: {
        nlohmann::json o = nlohmann::json::object();
        // Assignment lets the last value of a repeated key win, whereas a FindMember lookup finds
        // the first.
        for (const auto& m : v.GetObject()) o[std::string(m.name.GetString(), m.name.GetStringLength())] = toJson(m.value);
        return o;
    }
    }
    return nullptr;
}

std::string JsonFile::describe(const Value& v) {
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    v.Accept(w);
    std::string s = buf.GetString();
    // A text of 41 bytes becomes 37 plus three dots, so the result never exceeds 40 bytes.
    if (s.size() > 40) s = s.substr(0, 37) + "...";
    return s;
}

} // namespace engine
