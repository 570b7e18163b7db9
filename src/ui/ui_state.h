#pragma once
// What the widgets draw with beyond Dear ImGui's own state. Each frame runner
// keeps one and ties it to the Dear ImGui context it made, so two runners
// (two harnesses in one test) share none of it.

#include <vector>

#include "ui/draw_record.h"

struct ImFont;

namespace kv::ui {

class GlyphAtlas;

// Fonts the widgets use; null members fall back to the current font.
struct FontSet {
    ImFont* body = nullptr;
    ImFont* heading = nullptr;
    ImFont* masked = nullptr;  // draws a bullet for every character of a masked field
};

struct UiState {
    // Where the widgets of the frame are recorded (tests); nullptr records nothing.
    FrameRecord* recorder = nullptr;
    FontSet fonts;
    // Pixels per point of the display: the fixed widths of the fields and
    // sliders are given in points.
    float scale = 1.0f;
    // Where drawn text notes the characters the atlas lacks; nullptr notes nothing.
    GlyphAtlas* glyphs = nullptr;

    // The widgets' open layouts, innermost last. A row places its items left
    // to right; a column (a scroll area's inside) one under the other.
    struct Layout {
        bool is_row;
        int placed;
        // Where a row's next widget starts, from the row's start in pixels;
        // below 0: after the widget before it.
        float next_x = -1.0f;
    };
    std::vector<Layout> layouts;
    // The frame carries a Tab move widened by begin_keyboard_frame.
    bool tabbing = false;

    // Where the scroll areas were placed, in this frame so far and in the
    // last: the next frame sizes them from it (area_share.h).
    struct AreaPlace {
        unsigned window;  // the window the area is drawn in
        unsigned id;
        float top;  // from the top of the window's content
        float height;
    };
    std::vector<AreaPlace> areas;
    std::vector<AreaPlace> last_areas;
    int areas_frame = -1;
};

// Ties `state` to the current Dear ImGui context (its io.UserData).
void attach_ui_state(UiState& state);
// The state tied to the current context. Drawing needs one: a context
// without a state is a fault of the caller.
UiState& ui_state();

}  // namespace kv::ui
