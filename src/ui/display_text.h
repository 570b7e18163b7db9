#pragma once
// Text in the order it is drawn. Hebrew, Arabic and the other right-to-left
// scripts are stored in logical order (the order typed); Dear ImGui draws a
// string's characters left to right as they come and has no shaping. Text
// handed to it is first put in visual order by the Unicode bidirectional
// algorithm and its Arabic letters are given their joined forms (the Arabic
// presentation forms), both by FriBidi. Only what is drawn changes: stored
// values, fields being edited, requests and files keep the logical order.

#include <string>
#include <string_view>

namespace kv::ui {

// True when the text has a byte sequence that may start a right-to-left or
// Arabic character (U+0590 to U+08FF, U+FB1D to U+FDFF, U+FE70 to U+FEFF,
// U+10800 to U+10FFF, U+1E800 to U+1EFFF) or an explicit bidirectional
// control (LRM, RLM, the embeddings, overrides and isolates). Text without
// one is drawn as it is stored. Reads the bytes only: no allocation.
bool may_reorder(std::string_view text);

// The visual form of one drawn string. Each line (text between '\n') is a
// paragraph of its own, its direction that of its first strong letter (left
// to right when it has none), so that a name reads right whichever script it
// starts with. The bidirectional controls, which have no glyph, are left out.
// Text for which may_reorder is false is handed back as it is: view() points
// into the caller's text, which must outlive this object, and nothing is
// allocated. Ill-formed UTF-8 in reordered text becomes U+FFFD, as Dear ImGui
// draws it.
class DisplayText {
  public:
    explicit DisplayText(std::string_view logical);
    // view() may point into the object itself.
    DisplayText(const DisplayText&) = delete;
    DisplayText& operator=(const DisplayText&) = delete;

    std::string_view view() const { return view_; }

  private:
    std::string visual_;
    std::string_view view_;
};

}  // namespace kv::ui
