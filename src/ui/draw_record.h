#pragma once
// What one frame drew, widget by widget, for tests that read a frame back.
// The program never records; a test sets a recorder (UiState::recorder) for
// the frames it runs.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kv::ui {

struct Color {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr Color kRed{255, 0, 0, 255};
inline constexpr Color kGreen{0, 255, 0, 255};
inline constexpr Color kSelectedTabFill{60, 60, 80, 255};

enum class ItemKind {
    Heading,
    Label,
    Separator,
    Button,
    TextField,
    PasswordField,
    Radio,
    Slider,
    ValueBox,  // the box beside a slider, where a number is typed
    ProgressBar,
    RowBegin,
    RowEnd,
    ScrollBegin,
    ScrollEnd,
    Checkbox,
    Chart,       // a chart's box; its text: the last value it shows
    ChartPoint,  // one plotted point: its values as the pointer shows them
};

struct Rect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct DrawnItem {
    ItemKind kind;
    // Labels, headings, buttons, radios and sliders: their text. Text fields:
    // the text as displayed (a masked field: one bullet per character).
    // Progress bars: the text written on the bar.
    std::string text;
    // Labels: a text colour other than the style's. Buttons: the fill colour
    // (nullopt: the style's own fill).
    std::optional<Color> color;
    Rect rect;
    bool selected = false;  // radios: the current choice; checkboxes: ticked
    // Sliders and value boxes: the value; progress bars: the filled fraction;
    // chart points: the plotted value (their rect: where, 0 wide and high).
    double value = 0.0;
    std::string id;  // text fields, sliders and value boxes: their id label
    // The widget has the keyboard: the navigation cursor is on it, or it is
    // being edited.
    bool focused = false;
};

struct FrameRecord {
    std::vector<DrawnItem> items;
};

}  // namespace kv::ui
