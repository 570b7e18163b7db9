#pragma once
// The few widgets the tab bodies draw with. Each draws through Dear ImGui,
// notes the characters of its text for the font atlas (fonts.h) and,
// when a test asks for it, records what it drew (see draw_record.h). They
// draw with the fonts and at the scale of the frame runner's state
// (ui_state.h).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui/draw_record.h"
#include "ui/ui_state.h"

namespace kv::ui {

void heading(std::string_view text);
void label(std::string_view text);
void colored_label(Color color, std::string_view text);
void separator();

// True in the frame the button is clicked, or pressed from the keyboard
// (Space or Enter while it has the keyboard focus).
bool button(std::string_view text);
// A button with a fill colour of its own; nullopt fill means fully transparent.
bool filled_button(std::string_view text, std::optional<Color> fill);

// Single-line fields. `id` is unique within the tab and is not drawn. Enter
// and Escape leave the field and keep its text; entered from the keyboard
// (Tab, Enter, Space) the caret goes to the end of the text.
void text_field(std::string_view id, std::string& value);
void masked_field(std::string_view id, std::string& value);

// True when clicked or pressed from the keyboard, as a button.
bool radio(std::string_view text, bool selected);

// A box that ticks and unticks `value`, its text after it; true in the frame
// it changed (clicked, or Space or Enter pressed while it has the keyboard).
bool checkbox(std::string_view text, bool& value);

// Horizontal sliders with a value box, their text drawn after the box. A
// click in the box (or Ctrl+click on the slider) lets the user type a number;
// typed values are clamped to the range, a negative one to the minimum. The
// whole-number range must lie within the signed 64-bit range.
void slider_u64(std::string_view text, std::uint64_t& value, std::uint64_t min, std::uint64_t max);
void slider_float(std::string_view text, float& value, float min, float max,
                  const char* format = "%.3g");

// A bar of the full available width, filled to `fraction` clamped to 0 to 1
// (not a number fills nothing), with `text` always drawn on it.
void progress_bar(float fraction, std::string_view text);

// Widgets between begin and end are placed left to right on one line.
class Row {
  public:
    Row();
    ~Row();
    Row(const Row&) = delete;
    Row& operator=(const Row&) = delete;
};

// A vertical scroll area of the default sizing: as tall as its content,
// limited by the height still free.
class ScrollArea {
  public:
    explicit ScrollArea(std::string_view id);
    ~ScrollArea();
    ScrollArea(const ScrollArea&) = delete;
    ScrollArea& operator=(const ScrollArea&) = delete;

  private:
    unsigned id_ = 0;
};

// A vertical scroll area `height` points tall, for lines added at the end:
// while it is scrolled to its end (as it starts), the last line stays in view
// as lines come.
class LogArea {
  public:
    LogArea(std::string_view id, float height);
    ~LogArea();
    LogArea(const LogArea&) = delete;
    LogArea& operator=(const LogArea&) = delete;
};

// Keeps a widget drawn outside this file in the current row's line; it calls
// this before it draws.
void place_widget();

// Makes the widget ids inside unique, for repeated rows.
class IdScope {
  public:
    explicit IdScope(int index);
    ~IdScope();
    IdScope(const IdScope&) = delete;
    IdScope& operator=(const IdScope&) = delete;
};

}  // namespace kv::ui
