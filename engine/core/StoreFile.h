#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

/// The text of the store's file, JSON with a type beside every value and a checksum over the
/// values:
///     {"checksum": "crc32:1a2b3c4d", "version": 1,
///      "values": {"Cash": {"type": "int", "value": 1200},
///                 "music": {"type": "float", "value": 0.5}}}
/// The checksum is the CRC-32 of the "values" object written compactly (keys sorted, no
/// spaces), so damage that still parses (a flipped bit turning 1200 into 1208) is caught. A
/// file without one, written before checksums, still reads.
class StoreFile {
public:
    using Value = std::variant<int32_t, float, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;

    static constexpr int kVersion = 1;
    /// Arrays and objects nested deeper than this are damage (a store nests 3 deep): the
    /// text is refused while it is parsed, before anything walks it.
    static constexpr int kMaxDepth = 16;

    /// Floats that are not finite are written as "nan", "inf", "-inf"; text that is not UTF-8
    /// is written with U+FFFD in place of the bad bytes.
    static std::string encode(const Values& values);
    /// False with `why` (short, for a log line) when `text` is not a whole, unaltered store:
    /// empty, not JSON, a number JSON cannot hold, the wrong shape, an int outside 32 bits, a
    /// float outside float range, an unknown type, a newer version, nesting deeper than
    /// kMaxDepth or a checksum that differs. `out` is only filled on success. This is the
    /// store's one reading entry point: any bytes in, values or a reason out, never a crash
    /// (the store's fuzz target drives it).
    static bool decode(std::string_view text, Values& out, std::string& why);
};

} // namespace engine
