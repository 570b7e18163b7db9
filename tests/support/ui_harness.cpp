/*
 * Drives the program's frame runner against a headless backend so that tests can run frames, read
 * back the widgets each frame recorded, and feed pointer and keyboard input through Dear ImGui's
 * io. Each frame() points the runner's recorder at record_ only while that frame runs, so record_
 * holds the items of the last frame run. The input helpers write into io and then run frames;
 * find() searches the current record and runs one more frame when the widget is absent. The free
 * functions turn a record into one text line per item so that tests can compare layouts.
 */
#include "support/ui_harness.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <cstdio>

#include "ui/frame.h"

namespace kv::test {
namespace {

// The window, in points.
constexpr ui::Extent kWindow{1200, 800};

// Writes the colour between the two bracket characters with alpha left out, so red with '(' and
// ')' gives "(255,0,0)".
std::string color_text(const ui::Color& c, char open, char close) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%c%d,%d,%d%c", open, c.r, c.g, c.b, close);
    return buffer;
}

// Buttons, radios and checkboxes match on their shown text, while fields and sliders match on
// their id. Every other kind never matches, so find() cannot press labels or headings.
bool matches(const ui::DrawnItem& item, std::string_view text) {
    switch (item.kind) {
        case ui::ItemKind::Button:
        case ui::ItemKind::Radio:
        case ui::ItemKind::Checkbox:
            return item.text == text;
        case ui::ItemKind::TextField:
        case ui::ItemKind::PasswordField:
        case ui::ItemKind::Slider:
            return item.id == text;
        default:
            return false;
    }
}

// A tab body alone inside a full-size window, as the central panel draws it.
ui::FrameSteps body_steps(std::function<void()> body) {
    // No update step is given, so only drawing runs. The window is pinned at the origin and sized
    // to the display each frame, so the body lays out as it does in a full-size panel.
    return {nullptr, [body = std::move(body)] {
                ImGui::SetNextWindowPos(ImVec2(0, 0));
                ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
                ImGui::Begin("##body", nullptr,
                             ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
                body();
                ImGui::End();
            }};
}

}  // namespace

// The update step runs before the drawing step, as in the window's loop. Both lambdas capture app
// by reference, so app must outlive the harness.
UiHarness::UiHarness(app::GatewayApp& app, float scale)
    : steps_{[&app] { app.update(); }, [&app] { ui::draw_frame(app); }},
      backend_(kWindow),
      runner_(backend_, scale, ui::FontChoice::Builtin) {}

UiHarness::UiHarness(std::function<void()> body, float scale)
    : steps_(body_steps(std::move(body))),
      backend_(kWindow),
      runner_(backend_, scale, ui::FontChoice::Builtin) {}

UiHarness::~UiHarness() = default;

void UiHarness::set_scale(float scale) {
    runner_.set_scale(scale);
    record_.items.clear();  // its places were at the old scale
}

void UiHarness::use_program_fonts(std::unique_ptr<ui::GlyphAtlas> atlas) {
    runner_.use_program_fonts(std::move(atlas));
}

// The record is cleared before the frame so that it holds only this frame's items. The recorder
// pointer is set only for the length of runner_.frame, so the runner keeps no pointer to record_
// between frames.
const ui::FrameRecord& UiHarness::frame() {
    record_.items.clear();
    runner_.ui().recorder = &record_;
    runner_.frame(steps_);
    runner_.ui().recorder = nullptr;
    return record_;
}

namespace {

template <typename Visit>
void for_each_vertex(Visit visit) {
    // With no draw data, because no frame has been rendered yet, there are no vertices to visit.
    const ImDrawData* data = ImGui::GetDrawData();
    if (data == nullptr) {
        return;
    }
    for (int list = 0; list < data->CmdListsCount; ++list) {
        for (const ImDrawVert& vertex : data->CmdLists[list]->VtxBuffer) {
            visit(vertex);
        }
    }
}

}  // namespace

int UiHarness::glyph_vertices_in(const ui::Rect& rect) const {
    // Dear ImGui's globals point at a single current context, so the runner's context is made
    // current first. That way GetIO reads this harness's font atlas even when another context was
    // current.
    ImGui::SetCurrentContext(runner_.context());
    // Shapes sample the atlas's white pixel; glyphs sample their own.
    const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
    int count = 0;
    for_each_vertex([&](const ImDrawVert& v) {
        // A vertex counts as a glyph when its UV differs from the white pixel in either
        // coordinate. The bounds test is inclusive on all four edges.
        const bool glyph = v.uv.x != white.x || v.uv.y != white.y;
        if (glyph && v.pos.x >= rect.x0 && v.pos.x <= rect.x1 && v.pos.y >= rect.y0 &&
            v.pos.y <= rect.y1) {
            ++count;
        }
    });
    return count;
}

bool UiHarness::all_vertices_finite() const {
    ImGui::SetCurrentContext(runner_.context());
    bool finite = true;
    for_each_vertex([&](const ImDrawVert& v) {
        // Once a non-finite coordinate has been seen, the short-circuiting && keeps finite false
        // for every later vertex.
        finite = finite && std::isfinite(v.pos.x) && std::isfinite(v.pos.y);
    });
    return finite;
}

const ui::DrawnItem* UiHarness::find(std::string_view text, int nth, bool value_box) {
    // The search makes two passes: the first over the record as it stands and, if nothing matched,
    // a second after one more frame. nth counts only the matching items in drawing order.
    for (int attempt = 0; attempt < 2; ++attempt) {
        int seen = 0;
        for (const auto& item : record_.items) {
            const bool wanted = value_box ? item.kind == ui::ItemKind::ValueBox && item.id == text
                                          : matches(item, text);
            // The post-increment compares before it counts, so nth 0 returns the first match and
            // nth 1 the second.
            if (wanted && seen++ == nth) {
                return &item;
            }
        }
        frame();  // nothing drawn yet, or the widget appears a frame later
    }
    return nullptr;
}

const ui::FrameRecord& UiHarness::press(std::string_view text, int nth, bool ctrl, bool value_box) {
    const ui::DrawnItem* item = find(text, nth, value_box);
    // ADD_FAILURE marks the test failed but lets it go on; the last record is returned unchanged.
    if (item == nullptr) {
        ADD_FAILURE() << "no widget \"" << text << "\" (#" << nth << ") is drawn";
        return record_;
    }
    // The runner's context must be current before GetIO, which acts on whichever context is
    // current.
    runner_.make_current();
    ImGuiIO& io = ImGui::GetIO();
    // The pointer goes to the centre of the widget's rectangle: x0 100 and x1 200 give x 150.
    io.MousePos = ImVec2((item->rect.x0 + item->rect.x1) / 2, (item->rect.y0 + item->rect.y1) / 2);
    io.KeyCtrl = ctrl;
    // Three frames run: one hovering the widget, one with the button down, and one after release,
    // where the click is reported and whose record is returned. Ctrl stays held through all three
    // and is cleared afterwards so that later actions run without it.
    frame();
    io.MouseDown[0] = true;
    frame();
    io.MouseDown[0] = false;
    frame();
    io.KeyCtrl = false;
    return record_;
}

const ui::FrameRecord& UiHarness::click(std::string_view text, int nth) {
    return press(text, nth, false, false);
}

const ui::FrameRecord& UiHarness::ctrl_click(std::string_view text, int nth) {
    return press(text, nth, true, false);
}

const ui::FrameRecord& UiHarness::click_value_box(std::string_view slider) {
    return press(slider, 0, false, true);
}

const ui::FrameRecord& UiHarness::point_at(float x, float y) {
    runner_.make_current();
    ImGui::GetIO().MousePos = ImVec2(x, y);
    frame();
    return frame();
}

const ui::FrameRecord& UiHarness::type(std::string_view text) {
    runner_.make_current();
    // AddInputCharactersUTF8 takes a null-terminated string, so the view is copied into a
    // std::string first.
    ImGui::GetIO().AddInputCharactersUTF8(std::string(text).c_str());
    return frame();
}

const ui::FrameRecord& UiHarness::type_into(std::string_view id, std::string_view text) {
    // The click gives the field the keyboard before the characters are queued.
    click(id);
    return type(text);
}

const ui::FrameRecord& UiHarness::press_key(int imgui_key, bool shift) {
    runner_.make_current();
    ImGuiIO& io = ImGui::GetIO();
    io.KeyShift = shift;
    // The key is down for one frame and up in the next, so it registers as a single press.
    io.KeysDown[imgui_key] = true;
    frame();
    io.KeysDown[imgui_key] = false;
    frame();
    io.KeyShift = false;
    return record_;
}

const ui::DrawnItem* UiHarness::focused() const {
    for (const auto& item : record_.items) {
        if (item.focused) {
            return &item;
        }
    }
    return nullptr;
}

Caret UiHarness::caret() const {
    ImGui::SetCurrentContext(runner_.context());
    const ImGuiContext& g = *GImGui;
    const ImGuiInputTextState& state = g.InputTextState;
    // When nothing is active, or the text-edit state belongs to another widget, no field is being
    // edited and the Caret is returned with editing false.
    if (g.ActiveId == 0 || state.ID != g.ActiveId) {
        return {};
    }
    // The state counts characters; the test texts count bytes.
    const auto bytes = [&state](int characters) {
        return ImTextCountUtf8BytesFromStr(state.TextW.Data, state.TextW.Data + characters);
    };
    return {true, bytes(state.Stb.cursor), bytes(state.Stb.select_start),
            bytes(state.Stb.select_end)};
}

// Each item kind maps to one prefix. Labels add a colour in round brackets whenever one is set,
// but buttons add one in square brackets only when its alpha is non-zero. Values print with %g, so
// 3.0 shows as 3.
std::vector<std::string> describe(const ui::FrameRecord& record) {
    std::vector<std::string> lines;
    for (const auto& item : record.items) {
        switch (item.kind) {
            case ui::ItemKind::Heading:
                lines.push_back("heading " + item.text);
                break;
            case ui::ItemKind::Label:
                lines.push_back(item.color
                                    ? "label" + color_text(*item.color, '(', ')') + " " + item.text
                                    : "label " + item.text);
                break;
            case ui::ItemKind::Separator:
                lines.emplace_back("separator");
                break;
            case ui::ItemKind::Button:
                lines.push_back(item.color && item.color->a != 0
                                    ? "button" + color_text(*item.color, '[', ']') + " " + item.text
                                    : "button " + item.text);
                break;
            case ui::ItemKind::TextField:
                lines.push_back("field " + item.text);
                break;
            case ui::ItemKind::PasswordField:
                lines.push_back("masked " + item.text);
                break;
            case ui::ItemKind::Radio:
                lines.push_back((item.selected ? "radio* " : "radio ") + item.text);
                break;
            case ui::ItemKind::Slider: {
                char value[64];
                std::snprintf(value, sizeof value, "%g", item.value);
                lines.push_back("slider " + item.text + " = " + value);
                break;
            }
            case ui::ItemKind::ValueBox: {
                char value[64];
                std::snprintf(value, sizeof value, "%g", item.value);
                lines.push_back("box " + item.text + " = " + value);
                break;
            }
            case ui::ItemKind::ProgressBar:
                lines.push_back("bar " + item.text);
                break;
            case ui::ItemKind::RowBegin:
                lines.emplace_back("row{");
                break;
            case ui::ItemKind::RowEnd:
                lines.emplace_back("}row");
                break;
            case ui::ItemKind::ScrollBegin:
                lines.emplace_back("scroll{");
                break;
            case ui::ItemKind::ScrollEnd:
                lines.emplace_back("}scroll");
                break;
            case ui::ItemKind::Checkbox:
                lines.push_back((item.selected ? "check* " : "check ") + item.text);
                break;
            case ui::ItemKind::Chart:
                lines.push_back("chart " + item.text);
                break;
            case ui::ItemKind::ChartPoint:
                lines.push_back("point " + item.text);
                break;
        }
    }
    return lines;
}

std::string drawn_line(const std::vector<std::string>& lines, std::size_t n) {
    if (n >= lines.size()) {
        ADD_FAILURE() << "line " << n << " asked for, but the frame drew " << lines.size();
        return "<no line " + std::to_string(n) + ">";
    }
    return lines[n];
}

std::string drawn_line(const ui::FrameRecord& record, std::size_t n) {
    return drawn_line(describe(record), n);
}

std::vector<std::string> texts_of(const ui::FrameRecord& record, ui::ItemKind kind) {
    std::vector<std::string> texts;
    for (const auto& item : record.items) {
        if (item.kind == kind) {
            texts.push_back(item.text);
        }
    }
    return texts;
}

}  // namespace kv::test
