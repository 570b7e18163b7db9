#include "ui/widgets.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <misc/cpp/imgui_stdlib.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "ui/area_share.h"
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

// What a window keeps of each scroll area in it between frames, in its
// state storage.
enum class AreaFact : unsigned {
    Content,  // the height of the area's content
    Fixed,    // the height of what is not an area from its top to the end of the window's content
    Next,     // the area drawn next in the window, or 0
};

ImGuiID area_key(ImGuiID area, AreaFact fact) {
    const auto index = static_cast<unsigned>(fact);
    return ImHashData(&index, sizeof index, area);
}

// An area is not made shorter than this many rows, or its content.
constexpr float kFloorRows = 3.0f;
// How many areas below one are looked at; a tab has two at most.
constexpr int kMaxAreasBelow = 8;

// Notes for each scroll area that the last frame drew in `window` what lay
// below it: the height of the rest of the window's content apart from the
// areas, and the area that came next.
void learn_area_places(const UiState& ui, ImGuiWindow* window) {
    std::vector<UiState::AreaPlace> placed;
    for (const UiState::AreaPlace& area : ui.last_areas) {
        if (area.window == window->ID) {
            placed.push_back(area);
        }
    }
    if (placed.empty()) {
        return;
    }
    // The foot of the window's content in the last frame, in the units of
    // GetCursorPosY (Dear ImGui's content size is still the last frame's).
    const float end =
        window->DC.CursorStartPos.y - window->Pos.y + window->Scroll.y + window->ContentSize.y;
    ImGuiStorage* storage = ImGui::GetStateStorage();
    float areas_below = 0.0f;
    for (std::size_t i = placed.size(); i-- > 0;) {
        areas_below += placed[i].height;
        storage->SetFloat(area_key(placed[i].id, AreaFact::Fixed),
                          end - placed[i].top - areas_below);
        storage->SetInt(area_key(placed[i].id, AreaFact::Next),
                        i + 1 < placed.size() ? static_cast<int>(placed[i + 1].id) : 0);
    }
}

// The height of the area `id` with `free` pixels below its top: its share
// beside the areas drawn under it in the last frame, with room left for
// what else lies below.
float area_height(ImGuiID id, float free) {
    const ImGuiStorage* storage = ImGui::GetStateStorage();
    const float floor = kFloorRows * ImGui::GetFrameHeightWithSpacing();
    // An area not drawn before is taken for a few rows high until measured.
    std::vector<float> contents{storage->GetFloat(area_key(id, AreaFact::Content), floor)};
    auto next = static_cast<ImGuiID>(storage->GetInt(area_key(id, AreaFact::Next), 0));
    for (int below = 0; next != 0 && below < kMaxAreasBelow; ++below) {
        contents.push_back(storage->GetFloat(area_key(next, AreaFact::Content), floor));
        next = static_cast<ImGuiID>(storage->GetInt(area_key(next, AreaFact::Next), 0));
    }
    const float fixed = storage->GetFloat(area_key(id, AreaFact::Fixed), 0.0f);
    return std::max(1.0f, std::floor(area_share(free - fixed, contents, floor)));
}

// Items [first, last) of a list.
struct ItemRange {
    std::size_t first;
    std::size_t last;
};

// The items of a list whose tops are `tops` (from the list's top at `start`,
// the list's foot last) that a frame draws, as Dear ImGui's clipper chooses
// them: those in sight, one more in the direction the keyboard moves, the
// one that has the keyboard focus and those a move looks at (the last one
// for Shift+Tab). In order, apart.
std::vector<ItemRange> ranges_to_draw(ImGuiWindow* window, const std::vector<float>& tops,
                                      float start) {
    const ImGuiContext& g = *GImGui;
    const std::size_t count = tops.size() - 1;
    const auto first_below = [&](float y) {  // the first item whose foot lies below y
        const auto it = std::upper_bound(tops.begin() + 1, tops.end(), y - start);
        return std::min(static_cast<std::size_t>(it - tops.begin() - 1), count - 1);
    };
    const auto last_above = [&](float y) {  // one past the last item whose top lies above y
        const auto it = std::lower_bound(tops.begin(), tops.end() - 1, y - start);
        return std::max(static_cast<std::size_t>(it - tops.begin()), std::size_t{1});
    };
    const auto by_position = [&](float y0, float y1) {
        const std::size_t first = first_below(y0);
        return ItemRange{first, std::max(last_above(y1), first + 1)};
    };
    std::vector<ItemRange> ranges;
    ItemRange shown = by_position(window->ClipRect.Min.y, window->ClipRect.Max.y);
    const bool moving = g.NavMoveScoringItems && g.NavWindow != nullptr &&
                        g.NavWindow->RootWindowForNav == window->RootWindowForNav;
    if (moving) {
        if (g.NavMoveClipDir == ImGuiDir_Up && shown.first > 0) {
            --shown.first;
        }
        if (g.NavMoveClipDir == ImGuiDir_Down && shown.last < count) {
            ++shown.last;
        }
        if (!g.NavScoringNoClipRect.IsInverted()) {
            ranges.push_back(
                by_position(g.NavScoringNoClipRect.Min.y, g.NavScoringNoClipRect.Max.y));
        }
        if ((g.NavMoveFlags & ImGuiNavMoveFlags_Tabbing) != 0 && g.NavTabbingDir == -1) {
            ranges.push_back({count - 1, count});
        }
    }
    if (g.NavId != 0 && window->NavLastIds[0] == g.NavId) {
        const ImRect focus = ImGui::WindowRectRelToAbs(window, window->NavRectRel[0]);
        ranges.push_back(by_position(focus.Min.y, focus.Max.y));
    }
    ranges.push_back(shown);
    std::sort(ranges.begin(), ranges.end(),
              [](const ItemRange& a, const ItemRange& b) { return a.first < b.first; });
    std::vector<ItemRange> fused;
    for (const ItemRange& range : ranges) {
        if (!fused.empty() && range.first <= fused.back().last) {
            fused.back().last = std::max(fused.back().last, range.last);
        } else {
            fused.push_back(range);
        }
    }
    return fused;
}

// Moves the cursor down to `y` as Dear ImGui's clipper does, so the window
// measures its content as if the items skipped had been drawn.
void seek_list_line(float y, float line_height) {
    const ImGuiContext& g = *GImGui;
    ImGuiWindow* window = g.CurrentWindow;
    window->DC.CursorPos.y = y;
    window->DC.CursorMaxPos.y = std::max(window->DC.CursorMaxPos.y, y - g.Style.ItemSpacing.y);
    window->DC.CursorPosPrevLine.y = y - line_height;
    window->DC.PrevLineSize.y = line_height - g.Style.ItemSpacing.y;
}

// Keeps the next widget on the current row's line.
void place() {
    auto& layouts = ui_state().layouts;
    if (layouts.empty() || !layouts.back().is_row || layouts.back().placed++ == 0) {
        return;
    }
    UiState::Layout& row = layouts.back();
    if (row.next_x >= 0.0f) {
        ImGui::SameLine(row.next_x);
        row.next_x = -1.0f;
    } else {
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

void record_marker(ItemKind kind, Rect rect = {}) {
    if (FrameRecord* recorder = ui_state().recorder; recorder != nullptr) {
        recorder->items.push_back(DrawnItem{kind, {}, std::nullopt, rect, false, 0.0, {}, false});
    }
}

// The part of a widget's label that Dear ImGui draws: up to a "##".
std::string_view visible(std::string_view label) {
    return label.substr(0, label.find("##"));
}

// Whether text placed at the cursor can show in the window: its lines (as
// wrapped, when it wraps) and one more (a row lowers its text to the framed
// widgets' baseline), across the rest of the line.
bool text_may_show(std::string_view text) {
    const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    float height = 0.0f;
    if (ImGui::GetCurrentWindowRead()->DC.TextWrapPos >= 0.0f) {
        height = ImGui::CalcTextSize(text.data(), text.data() + text.size(), false, width).y +
                 ImGui::GetTextLineHeightWithSpacing();
    } else {
        const auto lines = 2 + std::count(text.begin(), text.end(), '\n');
        height = static_cast<float>(lines) * ImGui::GetTextLineHeightWithSpacing();
    }
    return ImGui::IsRectVisible(ImVec2(width, height));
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
    // Error and status lines (a long path, a long address) wrap at the
    // window's edge rather than run past it.
    ImGui::PushTextWrapPos(0.0f);
    draw_text(text);
    ImGui::PopTextWrapPos();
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

FormLabels::FormLabels(std::initializer_list<std::string_view> labels) {
    float widest = 0.0f;
    for (const std::string_view text : labels) {
        const DisplayText shown(visible(text));
        widest = std::max(
            widest,
            ImGui::CalcTextSize(shown.view().data(), shown.view().data() + shown.view().size()).x);
    }
    column_ = widest + ImGui::GetStyle().ItemSpacing.x;
}

void FormLabels::label(std::string_view text) const {
    ui::label(text);
    auto& layouts = ui_state().layouts;
    if (!layouts.empty() && layouts.back().is_row) {
        layouts.back().next_x = column_;
    }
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
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    UiState& ui = ui_state();
    const int frame = ImGui::GetFrameCount();
    if (ui.areas_frame != frame) {
        ui.last_areas.swap(ui.areas);
        if (ui.areas_frame != frame - 1) {
            // Placed frames ago (a tab with no areas was shown since): what
            // lies below them then is not known now; keep what was learnt.
            ui.last_areas.clear();
        }
        ui.areas.clear();
        ui.areas_frame = frame;
    }
    if (std::none_of(ui.areas.begin(), ui.areas.end(),
                     [window](const UiState::AreaPlace& a) { return a.window == window->ID; })) {
        learn_area_places(ui, window);
    }
    const float top = ImGui::GetCursorPosY();
    const float height = area_height(id_, ImGui::GetContentRegionAvail().y);
    ui.areas.push_back({window->ID, id_, top, height});
    ImGui::BeginChild(id_, ImVec2(0.0f, height), false, kChildFlags);
    ui.layouts.push_back({false, 0});
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    record_marker(ItemKind::ScrollBegin, Rect{pos.x, pos.y, pos.x + size.x, pos.y + size.y});
}

ScrollArea::~ScrollArea() {
    ui_state().layouts.pop_back();
    const ImGuiWindow* inside = ImGui::GetCurrentWindow();
    // The content's height from the top of its first item to the foot of its
    // last; not measured while the area is out of sight (nothing laid out).
    const bool laid_out = !inside->SkipItems;
    const float content = inside->DC.CursorMaxPos.y - inside->DC.CursorStartPos.y;
    ImGui::EndChild();
    if (laid_out) {
        ImGui::GetStateStorage()->SetFloat(area_key(id_, AreaFact::Content), content);
    }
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

float item_height(int rows, int lines) {
    return static_cast<float>(rows) * ImGui::GetFrameHeightWithSpacing() +
           static_cast<float>(lines) * ImGui::GetTextLineHeightWithSpacing();
}

float text_height(int lines) {
    if (lines <= 0) {
        return 0.0f;
    }
    return static_cast<float>(lines) * ImGui::GetFontSize() + ImGui::GetStyle().ItemSpacing.y;
}

void list_items(std::size_t count, float height, const std::function<void(std::size_t)>& draw) {
    // Dear ImGui's clipper counts in int; a longer list shows its first
    // INT_MAX items.
    const auto items = static_cast<int>(std::min<std::size_t>(count, INT_MAX));
    ImGuiListClipper clipper;
    clipper.Begin(items, height);
    while (clipper.Step()) {
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
            draw(static_cast<std::size_t>(i));
        }
    }
}

void list_items(std::span<const float> heights, const std::function<void(std::size_t)>& draw) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (heights.empty() || window->SkipItems) {
        return;
    }
    // The top of each item from the list's top, and its foot last.
    std::vector<float> tops(heights.size() + 1, 0.0f);
    for (std::size_t i = 0; i < heights.size(); ++i) {
        tops[i + 1] = tops[i] + heights[i];
    }
    const float start = window->DC.CursorPos.y;
    for (const ItemRange& range : ranges_to_draw(window, tops, start)) {
        seek_list_line(start + tops[range.first], heights[range.first]);
        for (std::size_t i = range.first; i < range.last; ++i) {
            draw(i);
        }
    }
    seek_list_line(start + tops.back(), heights.back());
}

IdScope::IdScope(int index) {
    ImGui::PushID(index);
}
IdScope::~IdScope() {
    ImGui::PopID();
}

}  // namespace kv::ui
