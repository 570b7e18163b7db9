#pragma once
// Strings as stored (logical order) and as drawn (visual order, Arabic in its
// presentation forms), one line each. The visual column is what FriBidi's own
// tool prints for the logical column:
//   fribidi --nopad --nobreak --clean
// (each line its own paragraph, its direction from its first strong letter;
// the bidirectional controls left out). display_text_tool_test.cpp runs the
// tool over the table where it is installed.

#include <string_view>

namespace kv::test {

struct BidiCase {
    std::string_view what;
    std::string_view logical;
    std::string_view visual;
};

inline constexpr BidiCase kBidiCases[] = {
    {"Hebrew", "שלום עולם", "\u05DD\u05DC\u05D5\u05E2 \u05DD\u05D5\u05DC\u05E9"},
    {"Hebrew with a number: digits keep their order", "גרסה 2.5 של המודל",
     "\u05DC\u05D3\u05D5\u05DE\u05D4 \u05DC\u05E9 2.5 \u05D4\u05E1\u05E8\u05D2"},
    {"Arabic: initial, medial and final forms", "عربي", "\uFEF2\uFE91\uFEAE\uFECB"},
    {"Arabic with the lam-alef ligature", "مرحبا بالعالم",
     "\uFEE2\uFEDF\uFE8E\uFECC\uFEDF\uFE8E\uFE91 \uFE8E\uFE92\uFEA3\uFEAE\uFEE3"},
    {"Latin first: a left-to-right line with an Arabic word", "Llama-3 عربي 8B",
     "Llama-3 8 \uFEF2\uFE91\uFEAE\uFECBB"},
    {"Hebrew first: a right-to-left line with a Latin name", "מודל Llama 3 בעברית",
     "\u05EA\u05D9\u05E8\u05D1\u05E2\u05D1 Llama 3 \u05DC\u05D3\u05D5\u05DE"},
    {"Arabic-Indic digits and the hamza above alef", "الإصدار ٣٫٥ من النموذج",
     "\uFE9D\uFEAB\uFEEE\uFEE4\uFEE8\uFEDF\uFE8D \uFEE6\uFEE3 \u0663\u066B\u0665 "
     "\uFEAD\uFE8D\uFEAA\uFEBB\uFEF9\uFE8D"},
    {"brackets mirrored in right-to-left text", "שלום (עולם)",
     "(\u05DD\u05DC\u05D5\u05E2) \u05DD\u05D5\u05DC\u05E9"},
    {"Arabic around a bracketed Latin run", "نموذج [7B] جديد",
     "\uFEAA\uFEF3\uFEAA\uFE9F [7B] \uFE9D\uFEAB\uFEEE\uFEE4\uFEE7"},
    {"an emoji before Hebrew", "🔥 שלום", "\u05DD\u05D5\u05DC\u05E9 \U0001F525"},
    {"an emoji between Arabic and Latin", "مرحبا 🤖 Bot",
     "Bot \U0001F916 \uFE8E\uFE92\uFEA3\uFEAE\uFEE3"},
    {"Persian: a zero-width non-joiner breaks the join", "می\u200Cخواهم",
     "\uFEE2\uFEEB\uFE8D\uFEEE\uFEA7\uFBFD\uFEE3"},
    {"a hub path with an Arabic name", "org/نموذج-v2", "org/\uFE9D\uFEAB\uFEEE\uFEE4\uFEE7-v2"},
    {"vowel marks follow their letter", "مُحَمَّد", "\uFEAA\uFEE4\u064E\u0651\uFEA4\u064E\uFEE3\u064F"},
    {"an isolate: the controls are not drawn", "C++ \u2067שלום עולם\u2069!",
     "C++ \u05DD\u05DC\u05D5\u05E2 \u05DD\u05D5\u05DC\u05E9!"},
    {"a right-to-left mark alone", "\u200Fabc 123", "abc 123"},
};

}  // namespace kv::test
