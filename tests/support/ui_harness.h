#pragma once
// Runs frames of the user interface with no window and no renderer, reads back
// what each frame drew and presses widgets by their text.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/gateway_app.h"
#include "ui/draw_record.h"
#include "ui/fonts.h"
#include "ui/frame_runner.h"
#include "ui/headless_backend.h"

namespace kv::test {

// Where the caret of the field being edited is, in bytes of its text.
struct Caret {
    bool editing = false;  // a field has the keyboard
    int position = 0;
    int selection_start = 0;
    int selection_end = 0;
};

// The program's frame runner with the headless backend: the frames run as
// the window runs them (the application's update, then its drawing), with no
// window, Dear ImGui's built-in face unless asked otherwise, and the input
// that the harness writes into Dear ImGui's io. An action waits for its
// work as with no window to keep alive.
class UiHarness {
  public:
    // Draws whole application frames (tab row and current body), in a window
    // of 1200 x 800 points at `scale` pixels per point.
    explicit UiHarness(app::GatewayApp& app, float scale = 1.0f);
    // Draws `body` alone inside a full-size window, as a tab body is drawn.
    explicit UiHarness(std::function<void()> body, float scale = 1.0f);
    ~UiHarness();
    UiHarness(const UiHarness&) = delete;
    UiHarness& operator=(const UiHarness&) = delete;

    // Runs one frame and returns what it drew.
    const ui::FrameRecord& frame();
    // The record of the last frame run.
    const ui::FrameRecord& last() const { return record_; }
    // Vertices of text glyphs that the last frame drew inside `rect`: whether
    // a widget's text reached the screen, not only the record.
    int glyph_vertices_in(const ui::Rect& rect) const;
    // True when every vertex of the last frame has a finite position.
    bool all_vertices_finite() const;

    // Moves the pointer onto the n-th widget (button, radio, field, slider)
    // drawn with this text (fields and sliders also match their id), presses
    // and releases it, and returns the record of the frame in which the click
    // was reported. Fails the test when no such widget is drawn.
    const ui::FrameRecord& click(std::string_view text, int nth = 0);
    // Clicks the field with this id, types the text (UTF-8) and runs a frame.
    const ui::FrameRecord& type_into(std::string_view id, std::string_view text);
    // Like click, with Ctrl held: turns a slider into a text field.
    const ui::FrameRecord& ctrl_click(std::string_view text, int nth = 0);
    // Clicks the value box beside the slider drawn with this text.
    const ui::FrameRecord& click_value_box(std::string_view slider);
    // Presses and releases a key (an ImGuiKey_ value) over two frames, with
    // Shift held when asked.
    const ui::FrameRecord& press_key(int imgui_key, bool shift = false);
    // Moves the pointer to (x, y) in pixels, presses nothing, and runs two
    // frames (a tooltip shows in the second).
    const ui::FrameRecord& point_at(float x, float y);
    // Types UTF-8 text into whatever has the keyboard and runs a frame.
    const ui::FrameRecord& type(std::string_view text);

    // The widget of the last frame that has the keyboard, or nullptr.
    const ui::DrawnItem* focused() const;
    // The caret of the field being edited.
    Caret caret() const;

    // Draws the following frames at another scale: the window, the font and
    // the style's sizes, as the program does when the display's scale changes.
    void set_scale(float scale);

    // Draws the following frames with the program's own fonts instead of
    // Dear ImGui's built-in one, and adds the characters that a frame asked
    // for after it, as the window does: from the machine's fonts, or from
    // those that `atlas` was made to look up.
    void use_program_fonts(std::unique_ptr<ui::GlyphAtlas> atlas = nullptr);
    // The program's fonts as the last frame left them, and where their
    // glyphs come from (after use_program_fonts).
    const ui::FontSet& fonts() const { return runner_.fonts(); }
    const ui::GlyphAtlas& glyphs() const { return *runner_.glyphs(); }

  private:
    const ui::DrawnItem* find(std::string_view text, int nth, bool value_box);
    const ui::FrameRecord& press(std::string_view text, int nth, bool ctrl, bool value_box);

    ui::FrameSteps steps_;
    ui::HeadlessBackend backend_;
    ui::FrameRunner runner_;
    ui::FrameRecord record_;
};

// One line per drawn item, for comparing a frame with an expected layout:
// "heading T", "label T", "label(255,0,0) T", "separator", "button T",
// "button[60,60,80] T" (filled), "field T", "masked T", "radio T" or
// "radio* T" (selected), "slider T = V", "box T = V" (a slider's value box),
// "bar T", "row{", "}row",
// "scroll{", "}scroll", "check T" or "check* T" (ticked), "chart T" (T: the
// last value it shows), "point T" (T: a plotted point's values).
std::vector<std::string> describe(const ui::FrameRecord& record);

// Line `n` of a frame's description. When the frame drew fewer lines, the
// test fails and the text names the missing line (it matches no expected
// layout): a changed layout fails a test instead of reading past the end.
std::string drawn_line(const std::vector<std::string>& lines, std::size_t n);
std::string drawn_line(const ui::FrameRecord& record, std::size_t n);

// The texts of all items of one kind, in drawing order.
std::vector<std::string> texts_of(const ui::FrameRecord& record, ui::ItemKind kind);

}  // namespace kv::test
