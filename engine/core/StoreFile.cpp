#include "engine/core/StoreFile.h"

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {
namespace {

using Json = nlohmann::json;

/// Thrown by the parser's callback when the text nests deeper than a store ever does.
struct TooDeep {};

/// Parses `text`, refusing it (TooDeep) as soon as arrays or objects nest deeper than
/// kMaxDepth: the parser itself keeps its own stack, but what it builds is later walked by
/// recursive code (the checksum's dump, comparisons), which a file must not be able to drive
/// into a stack overflow.
Json parseBounded(std::string_view text) {
    const Json::parser_callback_t limit = [](int depth, Json::parse_event_t event, Json&) {
        if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
            depth >= StoreFile::kMaxDepth)
            throw TooDeep{};
        return true;
    };
    return Json::parse(text, limit);
}

// JSON numbers cannot express NaN or infinity, so these become strings, which decodeFloat() turns
// back. A finite float widens to double without loss.
Json encodeFloat(float f) {
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    return double(f);
}

bool decodeFloat(const Json& j, float& out) {
    if (j.is_number()) {
        const double d = j.get<double>();
        // Tested before the cast, because converting a double beyond float's range is undefined.
        // 1e39 is refused here, while 0.1 is merely rounded to the nearest float.
        if (std::isfinite(d) && std::fabs(d) > double(std::numeric_limits<float>::max())) return false;
        out = float(d);
        return true;
    }
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "nan") out = std::numeric_limits<float>::quiet_NaN();
        else if (s == "inf") out = std::numeric_limits<float>::infinity();
        else if (s == "-inf") out = -std::numeric_limits<float>::infinity();
        else return false;
        return true;
    }
    return false;
}

/// The checksum of a "values" object: the same text whether it is computed from the values
/// being saved or from the values just parsed (the object's keys are sorted; a double prints
/// the same after a round trip; bad UTF-8 was already replaced when the file was written).
std::string checksumOf(const Json& values) {
    const std::string text = values.dump(-1, ' ', false, Json::error_handler_t::replace);
    // The inner call with Z_NULL returns zlib's starting value for a CRC.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(text.data()), uInt(text.size()));
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08lx", static_cast<unsigned long>(crc));
    return std::string("crc32:") + buf;
}

bool decodeValues(const Json& values, StoreFile::Values& out, std::string& why) {
    for (const auto& item : values.items()) {
        const std::string& key = item.key(); // named, not bound: clang 14 captures no bindings
        const Json& e = item.value();
        const auto bad = [&](const char* what) {
            why = "key \"" + Log::excerpt(key) + "\": " + what;
            return false;
        };
        if (!e.is_object() || !e.contains("type") || !e.contains("value")) return bad("not {type, value}");
        const Json& v = e["value"];
        if (e["type"] == "int") {
            if (!v.is_number_integer()) return bad("int value is not an integer");
            const auto wide = v.is_number_unsigned() ? int64_t(std::min<uint64_t>(v.get<uint64_t>(), INT64_MAX))
                                                     : v.get<int64_t>();
            if (wide < INT32_MIN || wide > INT32_MAX) return bad("int value out of 32-bit range");
            out[key] = int32_t(wide);
        } else if (e["type"] == "float") {
            float f = 0;
            if (!decodeFloat(v, f)) return bad("float value is not a float");
            out[key] = f;
        } else if (e["type"] == "string") {
            if (!v.is_string()) return bad("string value is not a string");
            out[key] = v.get<std::string>();
        } else {
            return bad("unknown type");
        }
    }
    return true;
}

} // namespace

std::string StoreFile::encode(const Values& values) {
    Json out = Json::object();
    out["version"] = kVersion;
    Json& vals = out["values"] = Json::object();
    for (const auto& [key, v] : values) {
        Json e = Json::object();
        if (auto* i = std::get_if<int32_t>(&v)) e = {{"type", "int"}, {"value", *i}};
        else if (auto* f = std::get_if<float>(&v)) e = {{"type", "float"}, {"value", encodeFloat(*f)}};
        else e = {{"type", "string"}, {"value", std::get<std::string>(v)}};
        vals[key] = std::move(e);
    }
    // Taken once all the values are in. Adding this key leaves the reference `vals` valid, since
    // the JSON object is a map.
    out["checksum"] = checksumOf(vals);
    // The indentation does not affect the checksum, which decode() computes from the parsed values
    // and not from this text.
    return out.dump(1, ' ', false, Json::error_handler_t::replace) + "\n";
}

bool StoreFile::decode(std::string_view text, Values& out, std::string& why) {
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        why = "empty";
        return false;
    }
    // Any exception of the JSON library means the same as a parse error: a number too large
    // for a double (1e400, a 400-digit integer) is reported as out of range, not as bad syntax.
    try {
        const Json doc = parseBounded(text);
        if (!doc.is_object() || !doc.contains("values") || !doc["values"].is_object()) {
            why = "no \"values\" object";
            return false;
        }
        if (doc.contains("version") && doc["version"] != kVersion) {
            why = "unsupported version " + Log::excerpt(doc["version"].dump());
            return false;
        }
        // The shape first: once every entry is a {type, value} pair of scalars, the checksum's
        // walk over the values is shallow whatever the file held.
        Values loaded;
        if (!decodeValues(doc["values"], loaded, why)) return false;
        if (doc.contains("checksum")) {
            const Json& sum = doc["checksum"];
            if (!sum.is_string() || sum.get_ref<const std::string&>() != checksumOf(doc["values"])) {
                why = "the checksum does not match the values (altered or damaged)";
                return false;
            }
        }
        out = std::move(loaded);
        return true;
    } catch (const TooDeep&) {
        why = "nested deeper than " + std::to_string(kMaxDepth) + " levels (a store is 3 deep)";
    } catch (const Json::parse_error& e) {
        why = "not valid JSON at byte " + std::to_string(e.byte);
    } catch (const Json::exception& e) {
        why = std::string("not readable JSON (") + Log::excerpt(e.what()) + ")";
    } catch (const std::exception& e) { // e.g. out of memory on a huge file
        why = std::string("unreadable (") + Log::excerpt(e.what()) + ")";
    }
    return false;
}

} // namespace engine
