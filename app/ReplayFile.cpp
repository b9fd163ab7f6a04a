/*
 * Writes a recorded run as lines of text and reads it back, refusing input that breaks the format.
 * text() puts out the header, console lines, events, state hashes and checkpoints, closed by an
 * end line. read() loads a file and hands it to parse(), which takes each line by its first word,
 * sends event lines through decodeEvent() and at last compares the totals. escape() and unescape()
 * are a pair, as are hex32() and parseHex32(): a change of form on one side needs the same on the
 * other. contentHash() works apart from these, on a folder of files.
 */
#include "app/ReplayFile.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <SDL.h>

#include <cmath>
#include <cstring>

#include "app/AppOptions.h"
#include "engine/core/FieldHash.h"
#include "engine/core/FileReader.h"

namespace fs = std::filesystem;

namespace {

// The whole view must be one decimal number: "12x" stops short of the end, "-1" has no unsigned
// reading, and a value past 64 bits comes back as a range error.
bool parseU64(std::string_view s, uint64_t& out) {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Exactly eight digits, as hex32() pads them, so a hash that was cut short is refused instead of
// being read as a smaller number.
bool parseHex32(std::string_view s, uint32_t& out) {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out, 16);
    return s.size() == 8 && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

std::string hex32(uint32_t v) {
    char b[9];
    std::snprintf(b, sizeof b, "%08x", v);
    return b;
}

// The views point into the caller's text. In parse() that is the current line, so they must not be
// kept once the next line is read.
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

// Expects i on the opening quote and leaves it just past the closing one, so the caller can go on
// from there. On false, i and out may already have changed.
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
                // One byte is enough, since escape() writes this form only for codes below 0x20.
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
    // The text ran out before a closing quote.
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
    // Directory iteration has no fixed order, and the hash depends on order, so the same files
    // must be sorted to give the same result.
    std::sort(files.begin(), files.end());
    uint64_t h = engine::kHashStart;
    std::vector<char> buffer(1 << 16);
    for (const auto& f : files) {
        const std::string name = fs::relative(f, contentDir, ec).generic_string();
        // The extra byte is the name's terminating zero, which keeps the name apart from the file
        // bytes hashed after it.
        h = engine::hashBytes(name.data(), name.size() + 1, h);
        std::ifstream in(f, std::ios::binary);
        while (in) {
            in.read(buffer.data(), std::streamsize(buffer.size()));
            // The last read usually comes up short and ends the loop, but gcount still tells how
            // many bytes it got, so the tail is hashed too.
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
    // The hex form keeps every bit of the float, so parse() gets back the very same step; a
    // rounded decimal could make the replay drift.
    std::snprintf(dt, sizeof dt, "%a", double(fixedDt));
    out += std::string("fixed-dt ") + dt + "\n";
    out += "scene " + scene + "\n";
    out += "store";
    for (const auto& v : store) out += " " + escape(v.key) + " " + v.type + " " + escape(v.value);
    out += "\n";
    // Console lines and events in the order they happened, each before the hashes that follow.
    for (const auto& c : console) out += "c " + std::to_string(c.frame) + " " + c.text + "\n";
    for (const auto& e : events) out += "e " + std::to_string(e.frame) + " " + e.text + "\n";
    // Fifty hashes to a line, each line led by the index of its first: 120 hashes give lines
    // starting at 0, 50 and 100, the last with 20. parse() checks that index against its own
    // count.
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
    // Must stay the last line: parse() takes its absence as a cut-off file and refuses anything
    // after it.
    out += "end " + std::to_string(frames) + "\n";
    return out;
}

bool ReplayFile::recordable(uint32_t type) {
    switch (type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: return true;
    default: return false;
    }
}

bool ReplayFile::decodeEvent(std::string_view hex, SDL_Event& e, std::string& why) {
    // The bytes are the in-memory SDL_Event, two digits each, so the length must fit this build's
    // struct: 56 bytes would need 112 digits.
    if (hex.size() != sizeof(SDL_Event) * 2) {
        why = "an event is " + std::to_string(sizeof(SDL_Event)) + " bytes, this one " + std::to_string(hex.size() / 2);
        return false;
    }
    auto* p = reinterpret_cast<unsigned char*>(&e);
    for (size_t i = 0; i < sizeof(SDL_Event); ++i) {
        const auto nibble = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            return -1;
        };
        const int hi = nibble(hex[2 * i]), lo = nibble(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) {
            why = "event bytes are not lower-case hex";
            return false;
        }
        // The high digit comes first: "3f" gives 3 * 16 + 15 = 63.
        p[i] = static_cast<unsigned char>(hi * 16 + lo);
    }
    char type[16];
    std::snprintf(type, sizeof type, "0x%x", e.type);
    // The type says which member of the union is valid, so it is settled before the checks below
    // read any of them.
    if (!recordable(e.type)) {
        why = std::string("event of type ") + type + " is not one the game records";
        return false;
    }
    const auto unit = [](float v) { return std::isfinite(v) && v >= 0 && v <= 1; };
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        uint32_t scancode = 0; // read as a number: a damaged one is no SDL_Scancode at all
        std::memcpy(&scancode, &e.key.keysym.scancode, sizeof scancode);
        // SDL_GetKeyName returns an empty string for a key code it has no name for.
        if (scancode >= SDL_NUM_SCANCODES || !*SDL_GetKeyName(e.key.keysym.sym)) {
            why = "key " + std::to_string(e.key.keysym.sym) + " (scancode " + std::to_string(scancode) + ") is not a key";
            return false;
        }
        break;
    }
    case SDL_TEXTINPUT:
        // The text is a fixed array read as a C string; without a zero inside it, a reader would
        // run on past the event.
        if (!std::memchr(e.text.text, 0, sizeof e.text.text)) {
            why = "typed text runs past its event";
            return false;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.button < SDL_BUTTON_LEFT || e.button.button > SDL_BUTTON_X2) {
            why = "mouse button " + std::to_string(e.button.button) + " is not a button";
            return false;
        }
        break;
    case SDL_MOUSEWHEEL:
        if (!std::isfinite(e.wheel.preciseX) || !std::isfinite(e.wheel.preciseY)) {
            why = "a wheel step is not finite";
            return false;
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        // Positions are fractions of the screen, while the movement may be negative and need only
        // be finite. NaN fails both tests.
        if (!unit(e.tfinger.x) || !unit(e.tfinger.y) || !std::isfinite(e.tfinger.dx) || !std::isfinite(e.tfinger.dy) ||
            !std::isfinite(e.tfinger.pressure)) {
            why = "a touch lies outside the screen (0..1)";
            return false;
        }
        break;
    case SDL_CONTROLLERAXISMOTION:
        // The axis is an unsigned byte, so only the upper bound needs a test.
        if (e.caxis.axis >= SDL_CONTROLLER_AXIS_MAX) {
            why = "pad axis " + std::to_string(e.caxis.axis) + " is not an axis";
            return false;
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (e.cbutton.button >= SDL_CONTROLLER_BUTTON_MAX) {
            why = "pad button " + std::to_string(e.cbutton.button) + " is not a button";
            return false;
        }
        break;
    default: break;
    }
    return true;
}

bool ReplayFile::read(const fs::path& file, std::string& error) {
    std::string text;
    if (!engine::FileReader::readAll(file, text, error, kMaxBytes)) {
        // The caller names the file.
        const std::string prefix = file.generic_string() + ": ";
        // rfind from position 0 can match only at the very start, so the same name later in the
        // message stays.
        if (error.rfind(prefix, 0) == 0) error.erase(0, prefix.size());
        return false;
    }
    return parse(text, error);
}

// Lines are added to the lists already held, so this needs a newly made ReplayFile. On false the
// fields keep whatever was read up to the fault.
bool ReplayFile::parse(std::string_view text, std::string& error) {
    std::string line;
    int number = 0;
    uint64_t lastConsole = 0, lastEvent = 0;
    // The fields have defaults (seed 0, step 0.02), so their values cannot show whether a line was
    // there; these flags do.
    bool sawEnd = false, sawContent = false, sawScene = false, sawDt = false, sawSeed = false, sawStore = false;
    // Always returns false, so that a caller can set the message and leave in one statement.
    const auto bad = [&](const std::string& what) {
        error = "line " + std::to_string(number) + ": " + what;
        return false;
    };
    std::istringstream in{std::string(text)};
    while (std::getline(in, line)) {
        ++number;
        // Accepts files whose lines end in CR LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (sawEnd) return bad("text after the end line");
        // Only the first space splits the line, so a console command keeps its own spaces. With no
        // space the whole line is the key and rest is empty.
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
            // Written as a negated range so that NaN, for which every comparison is false, is
            // refused as well.
            if (t.empty() || end != t.c_str() + t.size() || !(d >= AppOptions::kMinFixedDt && d <= AppOptions::kMaxFixedDt))
                return bad("bad fixed step (0.0001 to 1 s)");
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
            // Each round takes one key, type and value. For "Cash" int "1234", unescape() leaves i
            // at 6, the space after the key; the type ends at 10, the value starts at 11, and i
            // ends at 17, the end of the text.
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
            const size_t sp = rest.find(' ');
            Timed t;
            if (sp == std::string_view::npos || !parseU64(rest.substr(0, sp), t.frame)) return bad("bad frame number");
            t.text = std::string(rest.substr(sp + 1));
            t.line = number;
            // Console lines and events are each ordered on their own, so a console line for frame
            // 0 may follow an event for frame 12. Equal frames are fine.
            uint64_t& last = key == "c" ? lastConsole : lastEvent;
            if (t.frame < last)
                return bad(std::string(key == "c" ? "console line" : "event") + " at frame " + std::to_string(t.frame) +
                           " comes after one at frame " + std::to_string(last) + " (out of order)");
            last = t.frame;
            if (key == "e") {
                // Decoded only to check it; what is kept is the hex text.
                SDL_Event e;
                std::string why;
                if (!decodeEvent(t.text, e, why)) return bad("bad event: " + why);
            }
            (key == "c" ? console : events).push_back(std::move(t));
        } else if (key == "h") {
            const auto w = words(rest);
            uint64_t first = 0;
            // The index must equal the number of hashes read so far, so a missing, repeated or
            // swapped line shows up here: after 50 hashes the next line must start at 50.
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
    // There is one hash for each frame, so lines lost from the middle or end of the hashes are
    // noticed even when the end line is there.
    if (hashes.size() != frames) {
        error = "truncated (" + std::to_string(hashes.size()) + " frame hashes for " + std::to_string(frames) + " frames)";
        return false;
    }
    // Frames never decrease within a list, so its last entry has the highest one and stands for
    // the rest. A frame equal to the total is allowed: it happened after the last frame ran.
    for (const auto* list : {&console, &events})
        if (!list->empty() && list->back().frame > frames) {
            // Points bad() at the line where the entry was read instead of the last line of the
            // file.
            number = list->back().line;
            return bad("frame " + std::to_string(list->back().frame) + " is after the end of the run (" + std::to_string(frames) +
                       " frames)");
        }
    // Tested last, so a damaged file is reported as damaged, whatever version it names.
    if (game != kGameVersion) {
        error = "recorded by version " + game + " of the game; this is version " + kGameVersion;
        return false;
    }
    return true;
}
