#include "ui/display_text.h"

#include <fribidi.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/utf8.h"

namespace kv::ui {
namespace {

constexpr FriBidiChar kReplacement = 0xFFFD;
// U+061C ARABIC LETTER MARK: a bidirectional control like LRM and RLM, which
// FriBidi leaves in the visual string; no face draws it.
constexpr FriBidiChar kArabicLetterMark = 0x061C;

unsigned char byte_at(std::string_view text, std::size_t i) {
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
}

// Whether the bytes at `i` may encode one of the characters of may_reorder.
// Only the lead byte and the one or two after it are looked at.
bool starts_bidi_character(std::string_view text, std::size_t i) {
    const unsigned char lead = byte_at(text, i);
    const unsigned char second = byte_at(text, i + 1);
    const unsigned char third = byte_at(text, i + 2);
    if (lead == 0xD6) {  // U+0580 to U+05BF: Hebrew from U+0590
        return second >= 0x90;
    }
    if (lead >= 0xD7 && lead <= 0xDF) {  // U+05C0 to U+07FF
        return true;
    }
    switch (lead) {
        case 0xE0:  // U+0800 to U+08FF
            return second >= 0xA0 && second <= 0xA3;
        case 0xE2:  // U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069
            return (second == 0x80 &&
                    (third == 0x8E || third == 0x8F || (third >= 0xAA && third <= 0xAE))) ||
                   (second == 0x81 && third >= 0xA6 && third <= 0xA9);
        case 0xEF:  // U+FB1D to U+FDFF, U+FE70 to U+FEFF
            return (second == 0xAC && third >= 0x9D) || (second >= 0xAD && second <= 0xB7) ||
                   (second == 0xB9 && third >= 0xB0) || second == 0xBA || second == 0xBB;
        case 0xF0:  // U+10800 to U+10FFF, U+1E800 to U+1EFFF
            return (second == 0x90 || second == 0x9E) && third >= 0xA0;
        default:
            return false;
    }
}

std::vector<FriBidiChar> decode(std::string_view line) {
    std::vector<FriBidiChar> chars;
    chars.reserve(line.size());
    for (std::size_t at = 0; at < line.size();) {
        const platform::Utf8Sequence s =
            platform::decode_utf8_at(line, at, platform::Utf8Mode::Strict);
        chars.push_back(s.well_formed ? s.code_point : kReplacement);
        at += s.length;
    }
    return chars;
}

// One line, a paragraph of its own, appended to `out` in visual order. A
// line that FriBidi cannot take (out of memory, longer than its index type)
// is appended as it is stored.
void append_visual_line(std::string_view line, std::string& out) {
    if (!may_reorder(line)) {
        out += line;
        return;
    }
    const std::vector<FriBidiChar> logical = decode(line);
    if (logical.size() > static_cast<std::size_t>(std::numeric_limits<FriBidiStrIndex>::max())) {
        out += line;
        return;
    }
    const auto length = static_cast<FriBidiStrIndex>(logical.size());
    std::vector<FriBidiChar> visual(logical.size());
    FriBidiParType direction = FRIBIDI_PAR_ON;
    if (fribidi_log2vis(logical.data(), length, &direction, visual.data(), nullptr, nullptr,
                        nullptr) == 0) {
        out += line;
        return;
    }
    const FriBidiStrIndex kept =
        fribidi_remove_bidi_marks(visual.data(), length, nullptr, nullptr, nullptr);
    if (kept < 0) {
        out += line;
        return;
    }
    visual.resize(static_cast<std::size_t>(kept));
    visual.erase(std::remove(visual.begin(), visual.end(), kArabicLetterMark), visual.end());
    // Four bytes at most for each character, and the terminating NUL that
    // FriBidi writes.
    std::string encoded(visual.size() * 4 + 1, '\0');
    const FriBidiStrIndex bytes =
        fribidi_unicode_to_charset(FRIBIDI_CHAR_SET_UTF8, visual.data(),
                                   static_cast<FriBidiStrIndex>(visual.size()), encoded.data());
    out.append(encoded.data(), static_cast<std::size_t>(std::max<FriBidiStrIndex>(bytes, 0)));
}

}  // namespace

bool may_reorder(std::string_view text) {
    // ASCII, most of what is drawn, is passed over eight bytes at a time.
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + i, sizeof word);
        if ((word & 0x8080808080808080u) != 0) {
            break;
        }
    }
    for (; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0xD6 && starts_bidi_character(text, i)) {
            return true;
        }
    }
    return false;
}

DisplayText::DisplayText(std::string_view logical) : view_(logical) {
    if (!may_reorder(logical)) {
        return;
    }
    visual_.reserve(logical.size() + 8);
    for (std::size_t start = 0;;) {
        const std::size_t end = logical.find('\n', start);
        append_visual_line(logical.substr(start, end - start), visual_);
        if (end == std::string_view::npos) {
            break;
        }
        visual_ += '\n';
        start = end + 1;
    }
    view_ = visual_;
}

}  // namespace kv::ui
