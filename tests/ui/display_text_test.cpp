// Text as drawn: right-to-left runs in visual order, Arabic in its joined
// forms, and every other text handed back untouched without an allocation.

#include "ui/display_text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

#include "ui/display_text_cases.h"

// Counts the allocations of the whole program, to show that text with no
// right-to-left character costs none.
namespace {
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace kv {
namespace {

std::string visual(std::string_view logical) {
    return std::string(ui::DisplayText(logical).view());
}

TEST(DisplayText, RightToLeftTextIsInVisualOrderWithArabicJoined) {
    for (const test::BidiCase& c : test::kBidiCases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(ui::may_reorder(c.logical));
        EXPECT_EQ(visual(c.logical), c.visual);
    }
}

TEST(DisplayText, TextWithoutRightToLeftCharactersIsHandedBackAsItIsWithoutAllocating) {
    // Beside the ranges: Armenian (U+0580s, lead byte D6), U+0900 Devanagari
    // and Thai (lead byte E0), the Latin ligature U+FB01 and small comma
    // U+FE50 (lead byte EF), U+10000 (lead byte F0), and bytes that are not
    // UTF-8.
    const std::string_view texts[] = {
        "",
        "Qwen2.5-7B-Instruct",
        "Café Łódź Москва Αθήνα",
        "Հայերեն",
        "हिन्दी भाषा",
        "ภาษาไทย",
        "北京 東京 서울",
        "🔄 Refresh ⬇ ✅",
        "\uFB01 \uFE50 \U00010000",
        "\xFF\xD6 broken \xE0",
        "left\u200Dto\u200Cright\u2060",
    };
    for (std::string_view text : texts) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ui::may_reorder(text));
        const long before = g_allocations.load();
        const ui::DisplayText shown(text);
        const bool same = shown.view().data() == text.data() && shown.view().size() == text.size();
        const long allocated = g_allocations.load() - before;
        EXPECT_TRUE(same);
        EXPECT_EQ(allocated, 0);
    }
    // A right-to-left character or a mark is seen wherever it stands: after
    // whole words of ASCII, in the bytes left over, after other scripts.
    for (std::string_view text : {"0123456789abcdef\u05D0", "01234567\u200F", "0123456789\u202E",
                                  "Москва-שלום", "\U0001E900", "abc\uFB1D"}) {
        EXPECT_TRUE(ui::may_reorder(text)) << text;
    }
}

TEST(DisplayText, EachLineIsAParagraphWithTheDirectionOfItsFirstLetter) {
    // The final "!" lands on the side where each line begins.
    EXPECT_EQ(visual("abc שלום!\nשלום abc!\n\nplain"),
              "abc \u05DD\u05D5\u05DC\u05E9!\n!abc \u05DD\u05D5\u05DC\u05E9\n\nplain");
    // No strong letter (Arabic-Indic digits are weak): left to right.
    EXPECT_EQ(visual("\u0663 \u0664!"), "\u0664 \u0663!");
}

TEST(DisplayText, IllFormedBytesAndMarksInRightToLeftText) {
    // An ill-formed byte is drawn as U+FFFD, as Dear ImGui would draw it; a
    // cut-off Hebrew or Arabic sequence reads nothing past the end.
    EXPECT_EQ(visual("שלום\xFF"), "\uFFFD\u05DD\u05D5\u05DC\u05E9");
    EXPECT_EQ(visual("\xD7"), "\uFFFD");
    EXPECT_EQ(visual("a\xEF\xBB"), "a\uFFFD");
    // The Arabic letter mark, like the other marks, has no glyph to draw.
    EXPECT_EQ(visual("\u061C12 \u05D0"), "\u05D0 12");
    EXPECT_EQ(visual("\u202Eabc\u202C"), "cba");
}

TEST(DisplayText, LongTextIsReorderedWhole) {
    std::string logical;
    std::string expected;
    for (int i = 0; i < 3000; ++i) {
        logical += i % 2 == 0 ? "\u05D0" : "\u05D1";
        expected += i % 2 == 0 ? "\u05D1" : "\u05D0";
    }
    EXPECT_EQ(visual(logical), expected);
}

}  // namespace
}  // namespace kv
