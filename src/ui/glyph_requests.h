#pragma once
// The characters that drawn text needed and the font atlas lacked. Dear ImGui
// builds its atlas ahead of drawing, so the widgets note what they could not
// draw during a frame, and the atlas is rebuilt with those characters between
// frames. Each character is asked for once: one that no font has stays
// missing (drawn as a box) without a rebuild every frame.

#include <functional>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace kv::ui {

class GlyphRequests {
  public:
    // Notes the characters of `text` (UTF-8; an ill-formed sequence stands for
    // U+FFFD, as it is drawn) that `in_atlas` says are not in the atlas and
    // that were not asked for before. Control characters are not drawn and
    // never asked for.
    void note(std::string_view text, const std::function<bool(char32_t)>& in_atlas);

    // True when characters wait for the next rebuild.
    bool pending() const { return !pending_.empty(); }

    // The waiting characters in ascending order; from now on they count as
    // asked for.
    std::vector<char32_t> take_pending();

  private:
    std::unordered_set<char32_t> asked_;  // taken or waiting
    std::vector<char32_t> pending_;
};

}  // namespace kv::ui
