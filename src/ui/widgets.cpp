#include "ui/widgets.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <misc/cpp/imgui_stdlib.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/display_text.h"
#include "ui/fonts.h"
#include "ui/ui_state.h"

namespace kv::ui {
namespace {

// Single-line fields and sliders get a width of their own instead of a share
// of the window, so a row reads as a label and a field of a usual size. In
// points.
constexpr float kFieldWidth = 360.0f;
constexpr float kSliderWidth = 260.0f;
constexpr float kValueBoxWidth = 90.0f;

// The child windows (the scroll areas) take part in the keyboard navigation
// of the window around them: the arrows and Tab cross into and out of them
// without a key press to enter each one.
constexpr ImGuiWindowFlags kChildFlags = ImGuiWindowFlags_NavFlattened;

ImVec4 to_imgui(Color c) {
    return {static_cast<float>(c.r) / 255.0f, static_cast<float>(c.g) / 255.0f,
            static_cast<float>(c.b) / 255.0f, static_cast<float>(c.a) / 255.0f};
}

float pixels(float points) {
    return points * ui_state().scale;
}

ImGuiID scroll_height_key(ImGuiID child_id) {
    return child_id ^ 0x5c7011u;
}

// Keeps the next widget on the current row's line.
void place() {
    auto& layouts = ui_state().layouts;
    if (!layouts.empty() && layouts.back().is_row && layouts.back().placed++ > 0) {
        ImGui::SameLine();
    }
}

// Plain text in a row sits on the same baseline as the framed widgets beside it.
void place_text() {
    place();
    const auto& layouts = ui_state().layouts;
    if (!layouts.empty() && layouts.back().is_row) {
        ImGui::AlignTextToFramePadding();
    }
}

void record(ItemKind kind, std::string_view text, std::optional<Color> color = std::nullopt,
            bool selected = false, double value = 0.0, std::string_view id = {}) {
    FrameRecord* recorder = ui_state().recorder;
    if (recorder == nullptr) {
        return;
    }
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    const ImGuiContext& g = *GImGui;
    const ImGuiID item = ImGui::GetItemID();
    const bool focused = item != 0 && (g.NavId == item || g.ActiveId == item);
    recorder->items.push_back(DrawnItem{kind, std::string(text), color,
                                        Rect{min.x, min.y, max.x, max.y}, selected, value,
                                        std::string(id), focused});
}

void record_marker(ItemKind kind) {
    if (FrameRecord* recorder = ui_state().recorder; recorder != nullptr) {
        recorder->items.push_back(DrawnItem{kind, {}, std::nullopt, {}, false, 0.0, {}, false});
    }
}

// The part of a widget's label that Dear ImGui draws: up to a "##".
std::string_view visible(std::string_view label) {
    return label.substr(0, label.find("##"));
}

// Whether text placed at the cursor can show in the window: its lines and
// one more (a row lowers its text to the framed widgets' baseline), across
// the rest of the line.
bool text_may_show(std::string_view text) {
    const auto lines = 2 + std::count(text.begin(), text.end(), '\n');
    const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    return ImGui::IsRectVisible(
        ImVec2(width, static_cast<float>(lines) * ImGui::GetTextLineHeightWithSpacing()));
}

// Text in the current font, in the order it is drawn (display_text.h), its
// characters noted for the atlas first. Right-to-left text that cannot show
// (a long list scrolled away) takes its place as it is stored and asks for
// nothing: only what shows pays for the visual order.
void draw_text(std::string_view text) {
    if (!may_reorder(text)) {
        note_drawn_text(text);
        ImGui::TextUnformatted(text.data(), text.data() + text.size());
        return;
    }
    if (!text_may_show(text)) {
        ImGui::TextUnformatted(text.data(), text.data() + text.size());
        return;
    }
    const DisplayText shown(text);
    note_drawn_text(shown.view());
    ImGui::TextUnformatted(shown.view().data(), shown.view().data() + shown.view().size());
}

// A widget's label as Dear ImGui gets it: the part it draws in the order it
// is drawn, then the "##" part as it is; the characters drawn noted for the
// atlas. Dear ImGui measures and draws the label it is given.
std::string shown_label(std::string_view label) {
    const std::string_view drawn = visible(label);
    const DisplayText shown(drawn);
    note_drawn_text(shown.view());
    std::string full(shown.view());
    full += label.substr(drawn.size());
    return full;
}

std::string hidden_label(std::string_view id) {
    return "##" + std::string(id);
}

// A masked field shows one bullet for every character (not every byte).
std::string bullets_for(const std::string& value) {
    std::string shown;
    for (unsigned char c : value) {
        if ((c & 0xC0) != 0x80) {
            shown += "\u2022";
        }
    }
    return shown;
}

bool enter_pressed() {
    return ImGui::IsKeyPressedMap(ImGuiKey_Enter, false) ||
           ImGui::IsKeyPressedMap(ImGuiKey_KeyPadEnter, false);
}

// Dear ImGui presses a focused button with Space only; Enter presses it too.
// True when the widget just drawn has the keyboard focus, shown, and Enter
// is pressed with nothing being edited.
bool pressed_with_enter() {
    const ImGuiContext& g = *GImGui;
    const bool keyboard = (g.IO.ConfigFlags & ImGuiConfigFlags_NavEnableKeyboard) != 0;
    return keyboard && g.NavId != 0 && g.NavId == ImGui::GetItemID() && !g.NavDisableHighlight &&
           g.ActiveId == 0 && enter_pressed();
}

// Set for the field being drawn when it is entered from the keyboard in this
// frame; read by its callback, which Dear ImGui calls in that same frame.
int caret_to_end(ImGuiInputTextCallbackData* data) {
    if (*static_cast<const bool*>(data->UserData)) {
        data->CursorPos = data->BufTextLen;
        data->SelectionStart = data->SelectionEnd = data->CursorPos;
    }
    return 0;
}

// Shows the keyboard focus on the widget that has it, as a move with the
// arrows or Tab does.
void show_keyboard_focus() {
    ImGuiContext& g = *GImGui;
    g.NavDisableHighlight = false;
    g.NavDisableMouseHover = g.NavMousePosDirty = true;
}

// A single-line field. Entered from the keyboard (Tab, or Enter or Space on
// the focused field), Dear ImGui selects the whole text, so one key typed
// next replaces it; the caret goes to the end instead. Escape leaves the
// field and keeps what was typed, where Dear ImGui would put back the text
// the field had when it was entered: typing edits the value at once. Left
// with Enter or Escape, the field keeps the keyboard focus, shown, so Tab
// goes on to the next widget.
void input_field(const std::string& label, std::string& value, ImGuiInputTextFlags flags) {
    const ImGuiContext& g = *GImGui;
    const ImGuiID id = ImGui::GetID(label.c_str());
    const bool editing = g.ActiveId == id;
    const bool escape = ImGui::IsKeyPressedMap(ImGuiKey_Escape, false);
    if (editing && escape) {
        ImGui::ClearActiveID();
    }
    bool entered_by_keyboard =
        g.ActiveId != id && (g.NavActivateInputId == id || g.NavActivateId == id);
    ImGui::InputText(label.c_str(), &value, flags | ImGuiInputTextFlags_CallbackAlways,
                     caret_to_end, &entered_by_keyboard);
    if (editing && g.ActiveId != id && g.NavId == id && (escape || enter_pressed())) {
        show_keyboard_focus();
    }
}

// A horizontal slider, a value box beside it (a click there lets the user
// type a number) and the text after both; slider and box edit `value`. True
// when either changed it. The slider clamps what is typed into it with Ctrl
// held; what is typed into the box is for the caller to clamp.
bool slider_with_box(std::string_view text, ImGuiDataType type, void* value, const void* min,
                     const void* max, const char* format, ImGuiInputTextFlags box_flags) {
    place();
    const std::string name(text);
    const float gap = ImGui::GetStyle().ItemInnerSpacing.x;
    ImGui::PushID(name.c_str());
    ImGui::BeginGroup();
    ImGui::SetNextItemWidth(pixels(kSliderWidth));
    bool changed = ImGui::SliderScalar("##slider", type, value, min, max, format,
                                       ImGuiSliderFlags_AlwaysClamp);
    const double shown = type == ImGuiDataType_Float
                             ? static_cast<double>(*static_cast<float*>(value))
                             : static_cast<double>(*static_cast<std::int64_t*>(value));
    record(ItemKind::Slider, text, std::nullopt, false, shown, text);
    ImGui::SameLine(0.0f, gap);
    ImGui::SetNextItemWidth(pixels(kValueBoxWidth));
    changed |= ImGui::InputScalar("##box", type, value, nullptr, nullptr, format, box_flags);
    record(ItemKind::ValueBox, text, std::nullopt, false, shown, text);
    ImGui::SameLine(0.0f, gap);
    ImGui::AlignTextToFramePadding();
    draw_text(text);
    ImGui::EndGroup();
    ImGui::PopID();
    return changed;
}

}  // namespace

void heading(std::string_view text) {
    place_text();
    ImFont* font = ui_state().fonts.heading;
    if (font != nullptr) {
        ImGui::PushFont(font);
    }
    draw_text(text);
    if (font != nullptr) {
        ImGui::PopFont();
    }
    record(ItemKind::Heading, text);
}

void label(std::string_view text) {
    place_text();
    draw_text(text);
    record(ItemKind::Label, text);
}

void colored_label(Color color, std::string_view text) {
    place_text();
    ImGui::PushStyleColor(ImGuiCol_Text, to_imgui(color));
    draw_text(text);
    ImGui::PopStyleColor();
    record(ItemKind::Label, text, color);
}

void separator() {
    ImGui::Separator();
    record(ItemKind::Separator, {});
}

bool button(std::string_view text) {
    place();
    const bool clicked = ImGui::Button(shown_label(text).c_str()) || pressed_with_enter();
    record(ItemKind::Button, text);
    return clicked;
}

bool filled_button(std::string_view text, std::optional<Color> fill) {
    place();
    ImGui::PushStyleColor(ImGuiCol_Button, fill ? to_imgui(*fill) : ImVec4(0, 0, 0, 0));
    const bool clicked = ImGui::Button(shown_label(text).c_str()) || pressed_with_enter();
    ImGui::PopStyleColor();
    record(ItemKind::Button, text, fill.value_or(Color{0, 0, 0, 0}));
    return clicked;
}

void text_field(std::string_view id, std::string& value) {
    place();
    ImGui::SetNextItemWidth(pixels(kFieldWidth));
    input_field(hidden_label(id), value, ImGuiInputTextFlags_None);
    note_drawn_text(value);
    record(ItemKind::TextField, value, std::nullopt, false, 0.0, id);
}

void masked_field(std::string_view id, std::string& value) {
    place();
    ImFont* font = ui_state().fonts.masked;
    if (font != nullptr) {
        ImGui::PushFont(font);
    }
    ImGui::SetNextItemWidth(pixels(kFieldWidth));
    input_field(hidden_label(id), value, ImGuiInputTextFlags_Password);
    if (font != nullptr) {
        ImGui::PopFont();
    }
    record(ItemKind::PasswordField, bullets_for(value), std::nullopt, false, 0.0, id);
}

bool radio(std::string_view text, bool selected) {
    place();
    const bool clicked =
        ImGui::RadioButton(shown_label(text).c_str(), selected) || pressed_with_enter();
    record(ItemKind::Radio, text, std::nullopt, selected);
    return clicked;
}

bool checkbox(std::string_view text, bool& value) {
    place();
    bool changed = ImGui::Checkbox(shown_label(text).c_str(), &value);
    if (!changed && pressed_with_enter()) {
        value = !value;
        changed = true;
    }
    record(ItemKind::Checkbox, text, std::nullopt, value);
    return changed;
}

void slider_u64(std::string_view text, std::uint64_t& value, std::uint64_t min, std::uint64_t max) {
    // Edited as a signed number, so that a typed "-5" reads as -5 and clamps
    // to the minimum: read as unsigned it wraps round to a huge value.
    const auto low = static_cast<std::int64_t>(min);
    const auto high = static_cast<std::int64_t>(max);
    auto edited = static_cast<std::int64_t>(std::clamp(value, min, max));
    const bool changed = slider_with_box(text, ImGuiDataType_S64, &edited, &low, &high, "%lld", 0);
    edited = std::clamp(edited, low, high);
    if (changed) {
        value = static_cast<std::uint64_t>(edited);
    }
}

void slider_float(std::string_view text, float& value, float min, float max, const char* format) {
    float edited = value;
    if (slider_with_box(text, ImGuiDataType_Float, &edited, &min, &max, format,
                        ImGuiInputTextFlags_CharsScientific)) {
        // A typed "nan" compares with nothing: it leaves the value as it was.
        value = std::isnan(edited) ? value : std::clamp(edited, min, max);
    }
}

void progress_bar(float fraction, std::string_view text) {
    place();
    // NaN passes std::clamp and would put the text at a NaN position, where
    // nothing is drawn: a fraction that is not a number fills nothing.
    const float fill = std::isnan(fraction) ? 0.0f : std::clamp(fraction, 0.0f, 1.0f);
    const std::string overlay(DisplayText(text).view());
    note_drawn_text(overlay);
    ImGui::ProgressBar(fill, ImVec2(-1.0f, 0.0f), overlay.c_str());
    record(ItemKind::ProgressBar, text, std::nullopt, false, fill);
}

Row::Row() {
    place();
    ImGui::BeginGroup();
    ui_state().layouts.push_back({true, 0});
    record_marker(ItemKind::RowBegin);
}

Row::~Row() {
    ui_state().layouts.pop_back();
    ImGui::EndGroup();
    record_marker(ItemKind::RowEnd);
}

ScrollArea::ScrollArea(std::string_view id) {
    place();
    const std::string name(id);
    id_ = ImGui::GetID(name.c_str());
    const float available = ImGui::GetContentRegionAvail().y;
    // Last frame's content height; the area shrinks to it, up to what is free.
    const float content = ImGui::GetStateStorage()->GetFloat(scroll_height_key(id_), available);
    const float height = std::max(1.0f, std::min(content, available));
    ImGui::BeginChild(id_, ImVec2(0.0f, height), false, kChildFlags);
    ui_state().layouts.push_back({false, 0});
    record_marker(ItemKind::ScrollBegin);
}

ScrollArea::~ScrollArea() {
    ui_state().layouts.pop_back();
    const float content = ImGui::GetCursorPosY();
    ImGui::EndChild();
    ImGui::GetStateStorage()->SetFloat(scroll_height_key(id_), content);
    record_marker(ItemKind::ScrollEnd);
}

LogArea::LogArea(std::string_view id, float height) {
    place();
    const std::string name(id);
    ImGui::BeginChild(name.c_str(), ImVec2(0.0f, std::max(1.0f, pixels(height))), false,
                      kChildFlags);
    ui_state().layouts.push_back({false, 0});
    record_marker(ItemKind::ScrollBegin);
}

LogArea::~LogArea() {
    ui_state().layouts.pop_back();
    // At the end as of the last frame: lines added since are scrolled to.
    if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) {
        ImGui::SetScrollHereY(1.0f);
    }
    ImGui::EndChild();
    record_marker(ItemKind::ScrollEnd);
}

void place_widget() {
    place();
}

IdScope::IdScope(int index) {
    ImGui::PushID(index);
}
IdScope::~IdScope() {
    ImGui::PopID();
}

}  // namespace kv::ui
