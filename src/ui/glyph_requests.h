#pragma once
// The characters that drawn text needed and the font atlas lacked, and when
// each character the atlas added for drawn text was last drawn. Dear ImGui
// builds its atlas ahead of drawing, so the widgets note what they could not
// draw during a frame, and the atlas is rebuilt with those characters between
// frames. Each character is asked for once: one that no font has stays missing
// (drawn as a box) without a rebuild every frame. The atlas has a limited
// size: a character that found no room is asked for again only when
// characters in the atlas went undrawn in the last frame, whose room it may
// take.

#include <functional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kv::ui {

class GlyphRequests {
  public:
    // Notes the characters of `text` (UTF-8; an ill-formed sequence stands for
    // U+FFFD, as it is drawn) drawn in `frame` (a number that grows from frame
    // to frame): those the atlas holds for drawn text are marked as used, and
    // those that `in_atlas` says are not in the atlas and that were not asked
    // for before are asked for. Control characters are not drawn and never
    // asked for.
    void note(std::string_view text, int frame, const std::function<bool(char32_t)>& in_atlas);

    // True when characters wait for the next rebuild.
    bool pending() const;

    // The waiting characters in ascending order; from now on they count as
    // asked for.
    std::vector<char32_t> take_pending();

    // After a build: the characters for drawn text that the atlas now holds
    // (a character left out of it is asked for again when drawn), and those
    // that were wanted but found no room.
    void built(const std::vector<char32_t>& held, const std::vector<char32_t>& no_room);

    // The characters the atlas holds for drawn text, with the last frame each
    // was drawn in (the frame of the build for a character not drawn since).
    const std::unordered_map<char32_t, int>& held() const { return held_; }
    // The last frame noted.
    int frame() const { return frame_; }

  private:
    void start_frame(int frame);

    std::unordered_set<char32_t> asked_;  // waiting, held, missing or without room
    std::vector<char32_t> pending_;
    std::unordered_map<char32_t, int> held_;
    std::unordered_set<char32_t> no_room_;
    std::vector<char32_t> wanted_without_room_;  // drawn in the current frame
    int frame_ = 0;
    std::size_t held_drawn_ = 0;  // held characters drawn in the current frame
};

}  // namespace kv::ui
