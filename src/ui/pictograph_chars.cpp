/*
 * Decides which characters count as pictographs: a code point in U+1F000 to U+1FAFF, in one of the
 * default-emoji ranges, or among the characters of the label pictographs. The label characters are
 * gathered on the first call from every string of app::kLabelPictographs, without U+FE0F, then
 * sorted and made unique so that is_pictograph can binary-search them.
 */
#include "ui/pictograph_chars.h"

#include <algorithm>

#include "app/pictographs.h"
#include "platform/utf8.h"

namespace kv::ui {
namespace {

constexpr char32_t kVariationSelector16 = 0xFE0F;

struct Range {
    char32_t first;
    char32_t last;
};

// The characters below U+1F000 that Unicode shows as emoji by default
// (Emoji_Presentation); the planes above are pictographs throughout.
constexpr Range kEmojiPresentation[] = {
    {0x231A, 0x231B}, {0x23E9, 0x23EC}, {0x23F0, 0x23F0}, {0x23F3, 0x23F3}, {0x25FD, 0x25FE},
    {0x2614, 0x2615}, {0x2648, 0x2653}, {0x267F, 0x267F}, {0x2693, 0x2693}, {0x26A1, 0x26A1},
    {0x26AA, 0x26AB}, {0x26BD, 0x26BE}, {0x26C4, 0x26C5}, {0x26CE, 0x26CE}, {0x26D4, 0x26D4},
    {0x26EA, 0x26EA}, {0x26F2, 0x26F3}, {0x26F5, 0x26F5}, {0x26FA, 0x26FA}, {0x26FD, 0x26FD},
    {0x2705, 0x2705}, {0x270A, 0x270B}, {0x2728, 0x2728}, {0x274C, 0x274C}, {0x274E, 0x274E},
    {0x2753, 0x2755}, {0x2757, 0x2757}, {0x2795, 0x2797}, {0x27B0, 0x27B0}, {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50}, {0x2B55, 0x2B55},
};
constexpr Range kPictographPlanes{0x1F000, 0x1FAFF};

}  // namespace

const std::vector<char32_t>& label_pictographs() {
    // Built on the first call only; C++ runs the initialiser once even across threads, and every
    // later call returns the same vector.
    static const std::vector<char32_t> characters = [] {
        std::vector<char32_t> found;
        for (std::string_view pictograph : app::kLabelPictographs) {
            platform::for_each_code_point(pictograph, [&](char32_t c) {
                // The selector only asks that the character before it be shown as emoji; it is not
                // drawn itself, so it is left out.
                if (c != kVariationSelector16) {
                    found.push_back(c);
                }
            });
        }
        // Sorted and made unique because is_pictograph looks characters up with
        // std::binary_search, which needs ascending order.
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        return found;
    }();
    return characters;
}

bool is_pictograph(char32_t c) {
    // Tested first: one comparison covers the whole block before the range table and the search.
    if (c >= kPictographPlanes.first && c <= kPictographPlanes.last) {
        return true;
    }
    for (const Range& range : kEmojiPresentation) {
        if (c >= range.first && c <= range.last) {
            return true;
        }
    }
    return std::binary_search(label_pictographs().begin(), label_pictographs().end(), c);
}

}  // namespace kv::ui
