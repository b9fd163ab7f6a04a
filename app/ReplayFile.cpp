/*
 * Writes a recorded run as line-based text and reads it back, refusing what does not fit. A key
 * word opens each line: text() puts the header values first, then console lines, events, frame
 * hashes and checkpoints, and closes with the frame count. The two directions must change
 * together, since read() relies on the exact forms that escape() and hex32() produce.
 * contentHash() stands apart and reduces a directory to one fingerprint.
 */
#include "app/ReplayFile.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/core/FieldHash.h"

namespace fs = std::filesystem;

namespace {

// True only if all of s is one decimal number that fits 64 bits. On 12x, out is already 12 when
// this returns false, so callers must not use it then.
bool parseU64(std::string_view s, uint64_t& out) {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Wants exactly the eight digits hex32 writes, so a hash cut short is refused instead of read as a
// smaller number.
bool parseHex32(std::string_view s, uint32_t& out) {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out, 16);
    return s.size() == 8 && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

std::string hex32(uint32_t v) {
    char b[9];
    std::snprintf(b, sizeof b, "%08x", v);
    return b;
}

// The words are views into s and last only as long as its buffer; read() is done with them before
// it fetches the next line.
std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ') ++i;
        const size_t start = i;
        while (i < s.size() && s[i] != ' ') ++i;
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

/// The store's values as one line: ["key","type","value"] triples, JSON-escaped by hand so
/// that the line never breaks.
std::string escape(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char b[8];
            std::snprintf(b, sizeof b, "\\u%04x", c);
            out += b;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

// Reads one quoted string starting at s[i] and leaves i just past its closing quote, so that the
// caller can go on from there; false if a quote is missing or an escape is cut off.
bool unescape(std::string_view s, size_t& i, std::string& out) {
    if (i >= s.size() || s[i] != '"') return false;
    ++i;
    out.clear();
    while (i < s.size() && s[i] != '"') {
        if (s[i] == '\\') {
            if (i + 1 >= s.size()) return false;
            if (s[i + 1] == 'u') {
                if (i + 6 > s.size()) return false;
                unsigned v = 0;
                const auto r = std::from_chars(s.data() + i + 2, s.data() + i + 6, v, 16);
                if (r.ec != std::errc()) return false;
                out += char(v);
                i += 6;
            } else {
                out += s[i + 1];
                i += 2;
            }
        } else {
            out += s[i++];
        }
    }
    if (i >= s.size()) return false;
    ++i;
    return true;
}

} // namespace

std::string ReplayFile::contentHash(const fs::path& contentDir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(contentDir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    // Directory iteration has no specified order, and the hash depends on the order of the files.
    std::sort(files.begin(), files.end());
    uint64_t h = engine::kHashStart;
    std::vector<char> buffer(1 << 16);
    for (const auto& f : files) {
        const std::string name = fs::relative(f, contentDir, ec).generic_string();
        // The extra byte is the name's terminating zero, which separates name and contents: file
        // ab holding c and file a holding bc feed different bytes.
        h = engine::hashBytes(name.data(), name.size() + 1, h);
        std::ifstream in(f, std::ios::binary);
        while (in) {
            // The last read comes up short and puts the stream in a failed state, yet its bytes
            // count; gcount() tells how many there are.
            in.read(buffer.data(), std::streamsize(buffer.size()));
            h = engine::hashBytes(buffer.data(), size_t(in.gcount()), h);
        }
    }
    char b[17];
    std::snprintf(b, sizeof b, "%016llx", (unsigned long long)h);
    return b;
}

std::string ReplayFile::text() const {
    std::string out;
    out += "formshift-replay " + std::to_string(kFormat) + "\n";
    out += "game " + game + "\n";
    out += "content " + content + "\n";
    out += "seed " + std::to_string(seed) + "\n";
    char dt[40];
    // %a prints the value in hexadecimal without rounding, so strtod in read() gives back the same
    // float.
    std::snprintf(dt, sizeof dt, "%a", double(fixedDt));
    out += std::string("fixed-dt ") + dt + "\n";
    out += "scene " + scene + "\n";
    out += "store";
    for (const auto& v : store) out += " " + escape(v.key) + " " + v.type + " " + escape(v.value);
    out += "\n";
    // Console lines and events in the order they happened, each before the hashes that follow.
    for (const auto& c : console) out += "c " + std::to_string(c.frame) + " " + c.text + "\n";
    for (const auto& e : events) out += "e " + std::to_string(e.frame) + " " + e.text + "\n";
    // Each line starts with the index of its first hash: 120 hashes give h 0, h 50 and h 100, the
    // last with 20.
    for (size_t i = 0; i < hashes.size(); i += 50) {
        out += "h " + std::to_string(i);
        for (size_t k = i; k < std::min(hashes.size(), i + 50); ++k) out += " " + hex32(hashes[k]);
        out += "\n";
    }
    for (const auto& cp : checkpoints) {
        out += "r " + std::to_string(cp.frame);
        for (uint32_t r : cp.roots) out += " " + hex32(r);
        out += "\n";
    }
    out += "end " + std::to_string(frames) + "\n";
    return out;
}

// Stops at the first fault and leaves what was already read in place. Console lines, events,
// hashes and checkpoints are appended, so call it on a fresh object: with hashes already present,
// even h 0 is refused.
bool ReplayFile::read(const fs::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return false;
    }
    std::string line;
    int number = 0;
    bool sawEnd = false, sawContent = false, sawScene = false, sawDt = false, sawSeed = false, sawStore = false;
    const auto bad = [&](const std::string& what) {
        error = "line " + std::to_string(number) + ": " + what;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        // The file is opened in binary, so a CRLF ending leaves its \r here, where it would become
        // part of the last value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (sawEnd) return bad("text after the end line");
        const size_t space = line.find(' ');
        const std::string key = line.substr(0, space);
        const std::string_view rest = space == std::string::npos ? std::string_view() : std::string_view(line).substr(space + 1);
        if (number == 1) {
            if (key != "formshift-replay") {
                error = "not a replay file (no formshift-replay line)";
                return false;
            }
            uint64_t format = 0;
            if (!parseU64(rest, format)) return bad("bad format number");
            // Checked on the first line, so that another format is reported as such and not as an
            // unknown entry further down.
            if (format != uint64_t(kFormat)) {
                error = "format " + std::string(rest) + " is not the format this game plays (" + std::to_string(kFormat) + ")";
                return false;
            }
            continue;
        }
        if (key == "game") {
            game = std::string(rest);
        } else if (key == "content") {
            content = std::string(rest);
            sawContent = true;
        } else if (key == "seed") {
            if (!parseU64(rest, seed)) return bad("bad seed");
            sawSeed = true;
        } else if (key == "fixed-dt") {
            const std::string t(rest);
            char* end = nullptr;
            const double d = std::strtod(t.c_str(), &end);
            // The negated range also refuses NaN, for which both comparisons are false.
            if (t.empty() || end != t.c_str() + t.size() || !(d > 0 && d <= 1)) return bad("bad fixed step");
            fixedDt = float(d);
            sawDt = true;
        } else if (key == "scene") {
            scene = std::string(rest);
            if (scene.empty()) return bad("no scene name");
            sawScene = true;
        } else if (key == "store") {
            store.clear();
            size_t i = 0;
            const std::string_view s = rest;
            // For "a" int "5" the key leaves i at 3, typeEnd is 7, the type is the three
            // characters from 4, and the value runs from 8 to the end at 11. An empty store skips
            // the loop and still counts as seen.
            while (i < s.size()) {
                StoreValue v;
                if (!unescape(s, i, v.key) || i >= s.size() || s[i] != ' ') return bad("bad store value");
                const size_t typeEnd = s.find(' ', i + 1);
                if (typeEnd == std::string_view::npos) return bad("bad store value");
                v.type = std::string(s.substr(i + 1, typeEnd - i - 1));
                if (v.type != "int" && v.type != "float" && v.type != "string") return bad("bad store type " + v.type);
                i = typeEnd + 1;
                if (!unescape(s, i, v.value)) return bad("bad store value");
                store.push_back(std::move(v));
                if (i < s.size()) {
                    if (s[i] != ' ') return bad("bad store value");
                    ++i;
                }
            }
            sawStore = true;
        } else if (key == "c" || key == "e") {
            // Splits at the first space only; the text keeps its own spaces, which words() would
            // drop.
            const size_t sp = rest.find(' ');
            Timed t;
            if (sp == std::string_view::npos || !parseU64(rest.substr(0, sp), t.frame)) return bad("bad frame number");
            t.text = std::string(rest.substr(sp + 1));
            if (key == "e" && t.text.size() % 2 != 0) return bad("bad event bytes");
            (key == "c" ? console : events).push_back(std::move(t));
        } else if (key == "h") {
            const auto w = words(rest);
            uint64_t first = 0;
            // h 50 is accepted only after exactly 50 hashes, so a lost or repeated line shows at
            // the next one.
            if (w.empty() || !parseU64(w[0], first) || first != hashes.size()) return bad("hashes out of order");
            for (size_t k = 1; k < w.size(); ++k) {
                uint32_t v = 0;
                if (!parseHex32(w[k], v)) return bad("bad hash " + std::string(w[k]));
                hashes.push_back(v);
            }
        } else if (key == "r") {
            const auto w = words(rest);
            Checkpoint cp;
            if (w.empty() || !parseU64(w[0], cp.frame)) return bad("bad checkpoint");
            for (size_t k = 1; k < w.size(); ++k) {
                uint32_t v = 0;
                if (!parseHex32(w[k], v)) return bad("bad hash " + std::string(w[k]));
                cp.roots.push_back(v);
            }
            checkpoints.push_back(std::move(cp));
        } else if (key == "end") {
            if (!parseU64(rest, frames)) return bad("bad frame count");
            sawEnd = true;
        } else {
            return bad("unknown entry '" + key + "'");
        }
    }
    if (number == 0) {
        error = "empty";
        return false;
    }
    if (!sawEnd) {
        error = "truncated (no end line; " + std::to_string(hashes.size()) + " frames of hashes read)";
        return false;
    }
    if (!sawContent || !sawScene || !sawDt || !sawSeed || !sawStore) {
        error = "incomplete header (content, seed, fixed-dt, scene and store are needed)";
        return false;
    }
    // There is one hash per frame. A missing last h line passes the index check above and shows
    // only here.
    if (hashes.size() != frames) {
        error = "truncated (" + std::to_string(hashes.size()) + " frame hashes for " + std::to_string(frames) + " frames)";
        return false;
    }
    // Compared last, so that a damaged file is reported as damaged first. The content hash must be
    // present but is not compared here.
    if (game != kGameVersion) {
        error = "recorded by version " + game + " of the game; this is version " + kGameVersion;
        return false;
    }
    return true;
}
