#include "ui/widgets.h"

#include <imgui.h>
#include <misc/cpp/imgui_stdlib.h>

#include <algorithm>
#include <vector>

namespace kv::ui {
namespace {

// Single-line fields and sliders get a width of their own instead of a share
// of the window, so a row reads as a label and a field of a usual size.
constexpr float kFieldWidth = 360.0f;
constexpr float kSliderWidth = 260.0f;

FrameRecord* g_recorder = nullptr;
FontSet g_fonts;
// Open layouts, innermost last. A row places its items left to right; a
// column (a scroll area's inside) places them one under the other.
struct Layout {
    bool is_row;
    int placed;
};
std::vector<Layout> g_layouts;

ImVec4 to_imgui(Color c) {
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

ImGuiID scroll_height_key(ImGuiID child_id) {
    return child_id ^ 0x5c7011u;
}

// Keeps the next widget on the current row's line.
void place() {
    if (!g_layouts.empty() && g_layouts.back().is_row && g_layouts.back().placed++ > 0) {
        ImGui::SameLine();
    }
}

// Plain text in a row sits on the same baseline as the framed widgets beside it.
void place_text() {
    place();
    if (!g_layouts.empty() && g_layouts.back().is_row) {
        ImGui::AlignTextToFramePadding();
    }
}

void record(ItemKind kind, std::string_view text, std::optional<Color> color = std::nullopt,
            bool selected = false, double value = 0.0, std::string_view id = {}) {
    if (g_recorder == nullptr) {
        return;
    }
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    g_recorder->items.push_back(DrawnItem{kind, std::string(text), color,
                                          Rect{min.x, min.y, max.x, max.y}, selected, value,
                                          std::string(id)});
}

void record_marker(ItemKind kind) {
    if (g_recorder != nullptr) {
        g_recorder->items.push_back(DrawnItem{kind, {}, std::nullopt, {}, false, 0.0, {}});
    }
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

}  // namespace

void set_recorder(FrameRecord* record) {
    g_recorder = record;
}

void set_fonts(const FontSet& fonts) {
    g_fonts = fonts;
}

void heading(std::string_view text) {
    place_text();
    if (g_fonts.heading != nullptr) {
        ImGui::PushFont(g_fonts.heading);
    }
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    if (g_fonts.heading != nullptr) {
        ImGui::PopFont();
    }
    record(ItemKind::Heading, text);
}

void label(std::string_view text) {
    place_text();
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    record(ItemKind::Label, text);
}

void colored_label(Color color, std::string_view text) {
    place_text();
    ImGui::PushStyleColor(ImGuiCol_Text, to_imgui(color));
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopStyleColor();
    record(ItemKind::Label, text, color);
}

void separator() {
    ImGui::Separator();
    record(ItemKind::Separator, {});
}

bool button(std::string_view text) {
    place();
    const bool clicked = ImGui::Button(std::string(text).c_str());
    record(ItemKind::Button, text);
    return clicked;
}

bool filled_button(std::string_view text, std::optional<Color> fill) {
    place();
    ImGui::PushStyleColor(ImGuiCol_Button, fill ? to_imgui(*fill) : ImVec4(0, 0, 0, 0));
    const bool clicked = ImGui::Button(std::string(text).c_str());
    ImGui::PopStyleColor();
    record(ItemKind::Button, text, fill.value_or(Color{0, 0, 0, 0}));
    return clicked;
}

void text_field(std::string_view id, std::string& value) {
    place();
    ImGui::SetNextItemWidth(kFieldWidth);
    ImGui::InputText(hidden_label(id).c_str(), &value);
    record(ItemKind::TextField, value, std::nullopt, false, 0.0, id);
}

void masked_field(std::string_view id, std::string& value) {
    place();
    if (g_fonts.masked != nullptr) {
        ImGui::PushFont(g_fonts.masked);
    }
    ImGui::SetNextItemWidth(kFieldWidth);
    ImGui::InputText(hidden_label(id).c_str(), &value, ImGuiInputTextFlags_Password);
    if (g_fonts.masked != nullptr) {
        ImGui::PopFont();
    }
    record(ItemKind::PasswordField, bullets_for(value), std::nullopt, false, 0.0, id);
}

bool radio(std::string_view text, bool selected) {
    place();
    const bool clicked = ImGui::RadioButton(std::string(text).c_str(), selected);
    record(ItemKind::Radio, text, std::nullopt, selected);
    return clicked;
}

void slider_u64(std::string_view text, std::uint64_t& value, std::uint64_t min, std::uint64_t max) {
    place();
    ImGui::SetNextItemWidth(kSliderWidth);
    ImGui::SliderScalar(std::string(text).c_str(), ImGuiDataType_U64, &value, &min, &max, "%llu",
                        ImGuiSliderFlags_AlwaysClamp);
    record(ItemKind::Slider, text, std::nullopt, false, static_cast<double>(value), text);
}

void slider_float(std::string_view text, float& value, float min, float max, const char* format) {
    place();
    ImGui::SetNextItemWidth(kSliderWidth);
    ImGui::SliderFloat(std::string(text).c_str(), &value, min, max, format,
                       ImGuiSliderFlags_AlwaysClamp);
    record(ItemKind::Slider, text, std::nullopt, false, value, text);
}

void progress_bar(float fraction, std::string_view text) {
    place();
    const std::string overlay(text);
    ImGui::ProgressBar(std::clamp(fraction, 0.0f, 1.0f), ImVec2(-1.0f, 0.0f), overlay.c_str());
    record(ItemKind::ProgressBar, text, std::nullopt, false, std::clamp(fraction, 0.0f, 1.0f));
}

Row::Row() {
    place();
    ImGui::BeginGroup();
    g_layouts.push_back({true, 0});
    record_marker(ItemKind::RowBegin);
}

Row::~Row() {
    g_layouts.pop_back();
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
    ImGui::BeginChild(id_, ImVec2(0.0f, height), false);
    g_layouts.push_back({false, 0});
    record_marker(ItemKind::ScrollBegin);
}

ScrollArea::~ScrollArea() {
    g_layouts.pop_back();
    const float content = ImGui::GetCursorPosY();
    ImGui::EndChild();
    ImGui::GetStateStorage()->SetFloat(scroll_height_key(id_), content);
    record_marker(ItemKind::ScrollEnd);
}

IdScope::IdScope(int index) {
    ImGui::PushID(index);
}
IdScope::~IdScope() {
    ImGui::PopID();
}

}  // namespace kv::ui
