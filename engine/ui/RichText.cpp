/*
 * Splits marked-up text into runs that each carry one size and one colour. scan() collects the
 * tags readTag() can parse and keeps only the pairs that nest; parse() then walks those in source
 * order, with one stack for sizes and one for colours, and cuts the text between them into runs. A
 * tag that scan() drops is not cut out, so its characters land in a run like other text. plain()
 * goes through the same parse, so both agree on what is markup.
 */
#include "engine/ui/RichText.h"

#include <algorithm>
#include <charconv>

namespace engine {

namespace {

enum class TagKind { SizeOpen, SizeClose, ColorOpen, ColorClose };

struct Tag {
    size_t begin = 0, end = 0; // [begin, end) in the source, '<' .. '>'
    TagKind kind{};
    int size = 0;
    Color color;
    bool valid = false;        // matched with its partner
};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The body runs from the '<' at `at` to the next '>'. A lone '<' ahead of a real tag therefore
// takes that tag into its body and fails here, and scan() tries again from the inner '<'.
std::optional<Tag> readTag(std::string_view s, size_t at) {
    const size_t close = s.find('>', at);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view body = s.substr(at + 1, close - at - 1);
    Tag t;
    t.begin = at;
    t.end = close + 1;
    if (body == "/size") { t.kind = TagKind::SizeClose; return t; }
    if (body == "/color") { t.kind = TagKind::ColorClose; return t; }
    if (body.rfind("size=", 0) == 0) {
        const std::string_view v = body.substr(5);
        int n = 0;
        auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
        // The whole value must be a positive number: "12px" stops p short of the end and an
        // overflowing value sets ec, so both stay text, while 600 passes and becomes 500.
        if (ec != std::errc() || p != v.data() + v.size() || n <= 0) return std::nullopt;
        t.kind = TagKind::SizeOpen;
        t.size = std::clamp(n, 1, 500);
        return t;
    }
    if (body.rfind("color=", 0) == 0) {
        auto c = RichText::parseColor(body.substr(6));
        if (!c) return std::nullopt;
        t.kind = TagKind::ColorOpen;
        t.color = *c;
        return t;
    }
    return std::nullopt;
}

// Every tag that parses, with `valid` set on the pairs that nest properly.
std::vector<Tag> scan(std::string_view s) {
    std::vector<Tag> tags;
    for (size_t i = s.find('<'); i != std::string_view::npos; i = s.find('<', i + 1)) {
        if (auto t = readTag(s, i)) {
            tags.push_back(*t);
            // The loop searches from i + 1, so this resumes right after the '>'.
            i = t->end - 1;
        }
    }
    // Indices of openers still waiting, innermost last; an end tag pairs only with the top one.
    // For size, color, /size, /color, the /size meets the color and stays text, /color then pairs,
    // and the size is left unpaired.
    std::vector<size_t> open;
    for (size_t i = 0; i < tags.size(); ++i) {
        Tag& t = tags[i];
        if (t.kind == TagKind::SizeOpen || t.kind == TagKind::ColorOpen) {
            open.push_back(i);
            continue;
        }
        const TagKind want = t.kind == TagKind::SizeClose ? TagKind::SizeOpen : TagKind::ColorOpen;
        if (!open.empty() && tags[open.back()].kind == want) {
            tags[open.back()].valid = true;
            t.valid = true;
            open.pop_back();
        }
        // a stray or crossed end tag stays text; its opener may still close later
    }
    std::erase_if(tags, [](const Tag& t) { return !t.valid; });
    return tags;
}

} // namespace

std::optional<Color> RichText::parseColor(std::string_view hex) {
    if (hex.empty() || hex[0] != '#' || (hex.size() != 7 && hex.size() != 9)) return std::nullopt;
    float ch[4] = {1, 1, 1, 1};
    // Digit pairs start at 1, 3, 5 and, for nine characters, 7; with seven, alpha keeps its 1.
    // "#FF8000" gives 1, 128/255, 0, 1.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        const int hi = hexDigit(hex[i + 1]), lo = hexDigit(hex[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        ch[i / 2] = float(hi * 16 + lo) / 255.0f;
    }
    return Color(ch[0], ch[1], ch[2], ch[3]);
}

std::vector<TextRun> RichText::parse(std::string_view s, int baseSize, Color baseColor) {
    const std::vector<Tag> tags = scan(s);
    // The base values at the bottom are never popped, because scan() returns only balanced pairs;
    // back() therefore has an element at each emit.
    std::vector<int> sizes{baseSize};
    std::vector<Color> colors{baseColor};
    std::vector<TextRun> runs;
    auto emit = [&](size_t from, size_t to) {
        if (to <= from) return;
        const int size = sizes.back();
        const Color color = colors.back();
        // Neighbours with equal size and colour join, so an empty tag pair between two letters
        // does not split their run.
        if (!runs.empty() && runs.back().size == size && runs.back().color == color)
            runs.back().text.append(s.substr(from, to - from));
        else
            runs.push_back(TextRun{std::string(s.substr(from, to - from)), size, color});
    };
    size_t pos = 0;
    for (const Tag& t : tags) {
        emit(pos, t.begin);
        switch (t.kind) {
        case TagKind::SizeOpen: sizes.push_back(t.size); break;
        case TagKind::SizeClose: sizes.pop_back(); break;
        case TagKind::ColorOpen: colors.push_back(t.color); break;
        case TagKind::ColorClose: colors.pop_back(); break;
        }
        pos = t.end;
    }
    emit(pos, s.size());
    return runs;
}

std::string RichText::plain(std::string_view text) {
    std::string out;
    for (const auto& r : parse(text, 1, Color())) out += r.text;
    return out;
}

} // namespace engine
