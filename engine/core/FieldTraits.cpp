/*
 * Turns scene JSON into C++ values for the field kinds whose decoding is not inline in the header:
 * number arrays, object references, named indices and colours. The field traits call these
 * functions and pass along a DecodeContext, which collects the error text while the return value
 * or flag tells the caller that decoding failed. The callers hand in local temporaries and assign
 * the field only after success, so a bad value leaves the field as it was.
 */
#include "engine/core/FieldTraits.h"

#include <cstdio>

#include "engine/core/Log.h"

namespace engine::detail {

std::string describe(const Json& j) {
    // A long string is cut before it is dumped: the dump of a 5 MB value would be 5 MB more.
    // Bytes that are not UTF-8 (a damaged file, a typed argument) are shown as U+FFFD: a strict
    // dump would throw out of the reader.
    const auto replace = Json::error_handler_t::replace;
    const std::string s = j.is_string() ? Json(Log::excerpt(j.get_ref<const std::string&>(), 37)).dump(-1, ' ', false, replace)
                                        : j.dump(-1, ' ', false, replace);
    // A dump of 40 characters is kept whole; one of 41 becomes its first 37 plus "...", so the
    // value part never exceeds 40.
    return std::string(j.type_name()) + " " + (s.size() > 40 ? s.substr(0, 37) + "..." : s);
}

bool decodeNumberArray(const Json& j, float* out, int n, DecodeContext& ctx, const char* what) {
    if (!j.is_array() || int(j.size()) != n) {
        ctx.error(std::string("expected ") + what + ", found " + describe(j));
        return false;
    }
    for (int i = 0; i < n; ++i) {
        if (!j[i].is_number()) {
            ctx.error(std::string("expected ") + what + ", found " + describe(j));
            return false;
        }
        const double d = j[i].get<double>();
        if (!std::isfinite(d)) {
            ctx.error("value is not finite");
            return false;
        }
        // Elements are written as they pass, so [1, 2, "x"] fails with out[0] and out[1] already
        // overwritten. Pass a scratch array, not the field itself.
        out[i] = float(d);
    }
    return true;
}

SceneObject* decodeObjectRef(const Json& j, DecodeContext& ctx, bool& ok) {
    // A null reference and a failure both return nullptr; only this flag tells them apart.
    ok = true;
    if (j.is_null()) return nullptr;
    std::string id;
    // "#12" and {"ref": "12"} both give the id "12"; the object form is taken as written, with no
    // "#" stripped.
    if (j.is_string() && !j.get<std::string>().empty() && j.get<std::string>()[0] == '#') id = j.get<std::string>().substr(1);
    else if (j.is_object() && j.contains("ref") && j["ref"].is_string()) id = j["ref"].get<std::string>();
    else {
        ctx.error("expected a reference \"#id\" or null, found " + describe(j));
        ok = false;
        return nullptr;
    }
    // Calling an empty std::function would throw, so an unset resolver is reported as an ordinary
    // decode error.
    if (!ctx.resolveId) {
        ctx.error("reference #" + Log::excerpt(id) + " cannot be resolved here");
        ok = false;
        return nullptr;
    }
    SceneObject* o = ctx.resolveId(id);
    if (!o) {
        ctx.error("reference to missing id #" + Log::excerpt(id));
        ok = false;
    }
    return o;
}

namespace {
std::string choices(const char* const* names, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += (i ? ", " : "") + std::string(names[i]);
    return s;
}
} // namespace

bool decodeNamedIndex(const Json& j, const char* const* names, int count, const char* label, int& out, DecodeContext& ctx) {
    if (j.is_number_integer()) {
        // The range is tested in 64 bits before narrowing, so 4294967296 is rejected instead of
        // wrapping to index 0. A float such as 2.0 is not an integer here and ends in the last
        // error.
        const long long i = j.get<long long>();
        if (i < 0 || i >= count) {
            ctx.error(std::string(label) + " " + std::to_string(i) + " is outside 0.." + std::to_string(count - 1));
            return false;
        }
        out = int(i);
        return true;
    }
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        for (int i = 0; i < count; ++i)
            if (s == names[i]) {
                out = i;
                return true;
            }
        ctx.error("unknown " + std::string(label) + " \"" + s + "\" (" + choices(names, count) + ")");
        return false;
    }
    ctx.error(std::string("expected a ") + label + " name, found " + describe(j));
    return false;
}

} // namespace engine::detail

namespace engine {

bool ValueNames::resolve(const Json& j, Json& out, DecodeContext& ctx) const {
    // Non-strings pass through unchecked; the field's own decoder, which runs next, judges their
    // type.
    if (!j.is_string()) {
        out = j;
        return true;
    }
    const std::string s = j.get<std::string>();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == s) {
            out = int(i);
            return true;
        }
    std::string list;
    for (size_t i = 0; i < names.size(); ++i) list += (i ? ", " : "") + names[i];
    ctx.error("unknown value \"" + s + "\" (" + list + ")");
    return false;
}

bool FieldTraits<Color>::decode(const Json& j, Color& v, DecodeContext& ctx) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        unsigned r, g, b, a = 255;
        // The length picks the pattern, since the six-digit one would also match the start of
        // "#RRGGBBAA" and lose its alpha. "#ff8000" gives about (1, 0.502, 0), with alpha 1 from
        // the preset 255.
        if ((s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3) ||
            (s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4)) {
            v = Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
            return true;
        }
        ctx.error("expected a colour \"#RRGGBB\", found " + detail::describe(j));
        return false;
    }
    // Three elements leave the last entry at 1, an opaque alpha. Any other length, or a value that
    // is not an array, takes the four-element call, which reports the mismatch.
    float f[4] = {1, 1, 1, 1};
    if (j.is_array() && j.size() == 3) {
        if (!detail::decodeNumberArray(j, f, 3, ctx, "a colour [r, g, b(, a)]")) return false;
    } else if (!detail::decodeNumberArray(j, f, 4, ctx, "a colour [r, g, b(, a)]")) {
        return false;
    }
    v = Color(f[0], f[1], f[2], f[3]);
    return true;
}

} // namespace engine
