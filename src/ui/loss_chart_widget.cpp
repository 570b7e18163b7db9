/*
 * Draws the loss chart with Dear ImGui's draw list. It reserves the area with an invisible button
 * and lays out the title row, plot rectangle and tick rows from the text line height. It asks
 * `make_loss_chart` for as many ticks as fit and maps points to the screen through `ChartPlot`.
 * Text drawn here is passed to `note_drawn_text`; when a frame recorder is set, the chart and each
 * point are recorded with their screen places. Hovering shows the nearest point's values in a
 * tooltip.
 */
#include "ui/loss_chart_widget.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "app/chart_plot.h"
#include "app/loss_chart.h"
#include "ui/fonts.h"
#include "ui/ui_state.h"
#include "ui/widgets.h"

namespace kv::ui {
namespace {

// Sizes in points, at the display's scale when drawn.
constexpr float kPadding = 6.0f;
constexpr float kLineWidth = 2.0f;
constexpr float kMarkRadius = 2.5f;
constexpr float kLastMarkRadius = 4.0f;
constexpr float kHoverRadius = 6.0f;  // how near the pointer must come to a point
// Marks are drawn on points at least this far apart on average; closer, the
// line alone shows them.
constexpr float kMarkSpacing = 6.0f;
// A tick label takes its width and this many widths of the letter "0" beside it.
constexpr float kTickGapZeros = 3.0f;
// Between two tick labels of the loss axis: this many lines of text.
constexpr float kTickLinesApart = 2.2f;

ImVec2 at(app::ScreenPoint p) {
    return {p.x, p.y};
}

ImU32 colour(ImGuiCol which, float alpha = 1.0f) {
    return ImGui::GetColorU32(which, alpha);
}

void text_at(ImDrawList& draw, ImVec2 pos, ImU32 col, std::string_view text) {
    // Text drawn straight onto the draw list is handed to `note_drawn_text` here before drawing.
    note_drawn_text(text);
    draw.AddText(pos, col, text.data(), text.data() + text.size());
}

float text_width(std::string_view text) {
    return ImGui::CalcTextSize(text.data(), text.data() + text.size()).x;
}

void record_chart(const app::LossChart& chart, const app::ChartPlot& plot, ImVec2 min, ImVec2 max) {
    FrameRecord* recorder = ui_state().recorder;
    if (recorder == nullptr) {
        return;
    }
    // One item for the whole area, labelled with the last value, then one zero-size rectangle per
    // point at its screen place, carrying its description and y value.
    recorder->items.push_back(DrawnItem{ItemKind::Chart,
                                        chart.last_value,
                                        std::nullopt,
                                        Rect{min.x, min.y, max.x, max.y},
                                        false,
                                        0.0,
                                        {},
                                        false});
    for (const app::ChartPoint& point : chart.points) {
        const app::ScreenPoint p = plot.place(point);
        recorder->items.push_back(DrawnItem{ItemKind::ChartPoint,
                                            app::describe_point(chart, point),
                                            std::nullopt,
                                            Rect{p.x, p.y, p.x, p.y},
                                            false,
                                            point.y,
                                            {},
                                            false});
    }
}

// The values of the point under the pointer, beside it.
void point_tooltip(ImDrawList& draw, const app::LossChart& chart, const app::ChartPlot& plot,
                   float scale) {
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    // The hover radius is scaled to pixels: at scale 2 the pointer must come within 12 pixels of a
    // point.
    const auto hit = plot.nearest(chart.points, {mouse.x, mouse.y}, kHoverRadius * scale);
    if (!hit) {
        return;
    }
    const app::ChartPoint& point = chart.points[*hit];
    draw.AddCircle(at(plot.place(point)), kHoverRadius * scale, colour(ImGuiCol_Text), 0,
                   1.5f * scale);
    ImGui::BeginTooltip();
    // The tooltip is a window of its own: nothing of the row around the
    // chart applies in it.
    ui_state().layouts.push_back({false, 0});
    label(app::describe_point(chart, point));
    ui_state().layouts.pop_back();
    ImGui::EndTooltip();
}

}  // namespace

void loss_chart(const app::RunSeries& series, float height, float width_share) {
    place_widget();
    const float scale = ui_state().scale;
    const float pad = kPadding * scale;
    const float line = ImGui::GetTextLineHeight();
    const ImVec2 min = ImGui::GetCursorScreenPos();
    // The share is clamped to 0..1 and the width kept at least 1 pixel, so a zero share or a full
    // row still gives a positive width.
    const float width =
        std::max(1.0f, ImGui::GetContentRegionAvail().x * std::clamp(width_share, 0.0f, 1.0f));
    // At least five text lines tall; with 13-pixel lines at scale 1, height 100 gives 100 and
    // height 40 gives 65.
    const ImVec2 size(width, std::max(height * scale, 5.0f * line));
    const ImVec2 max(min.x + size.x, min.y + size.y);
    ImGui::InvisibleButton("##loss_chart", size);
    const bool hovered = ImGui::IsItemHovered();

    // The rows of text: the title and last value above the plot, the tick
    // labels and the axis title below it.
    const float plot_top = min.y + pad + line + pad;
    // Below the plot is room for two lines (tick labels and axis title) plus half a pad between
    // plot and labels.
    const float plot_bottom = max.y - pad - 2.0f * line - pad / 2.0f;
    const float zero = text_width("0");
    const float widest_x_label =
        series.axis() == app::RunAxis::Progress ? text_width("100%") : text_width("0:00:00");
    // One loss tick per 2.2 lines of plot height, plus one: a 200-pixel plot with 13-pixel lines
    // gives int(200/28.6)+1 = 7.
    const int y_ticks = static_cast<int>((plot_bottom - plot_top) / (kTickLinesApart * line)) + 1;
    // The loss labels set the left margin; the number of progress or time
    // labels is taken for a margin of a usual loss label's width.
    const float usual_left = min.x + pad + text_width("0.000") + pad;
    // Half the widest x label stays free at the right so the last centred label fits inside the
    // frame.
    const float plot_right = max.x - pad - widest_x_label / 2.0f;
    const int x_ticks =
        static_cast<int>((plot_right - usual_left) / (widest_x_label + kTickGapZeros * zero)) + 1;
    const app::LossChart chart = app::make_loss_chart(series, x_ticks, y_ticks);
    float widest_y_label = 0.0f;
    for (const app::AxisTick& tick : chart.y.ticks) {
        widest_y_label = std::max(widest_y_label, text_width(tick.label));
    }
    // The actual left margin follows the widest loss label; the `min` with `plot_right - 1` keeps
    // the plot at least a pixel wide.
    const float plot_left = std::min(min.x + pad + widest_y_label + pad, plot_right - 1.0f);
    // The bottom is kept at least one pixel below the top, so a short widget never gives an
    // inverted plot.
    const app::ChartPlot plot(
        chart.x, chart.y,
        {{plot_left, plot_top}, {plot_right, std::max(plot_top + 1.0f, plot_bottom)}});

    ImDrawList& draw = *ImGui::GetWindowDrawList();
    draw.AddRectFilled(min, max, colour(ImGuiCol_FrameBg), ImGui::GetStyle().FrameRounding);
    const ImU32 text = colour(ImGuiCol_Text);
    const ImU32 faint = colour(ImGuiCol_TextDisabled);
    const ImU32 grid = colour(ImGuiCol_Border, 0.6f);

    // Title at the plot's left edge, with the last value right-aligned on the same row.
    text_at(draw, {plot_left, min.y + pad}, text, chart.y_title);
    text_at(draw, {max.x - pad - text_width(chart.last_value), min.y + pad}, text,
            chart.last_value);

    for (const app::AxisTick& tick : chart.y.ticks) {
        const float y = plot.screen_y(tick.value);
        draw.AddLine({plot_left, y}, {plot_right, y}, grid, scale);
        // Loss labels are right-aligned a pad left of the plot and vertically centred on their
        // grid line.
        text_at(draw, {plot_left - pad - text_width(tick.label), y - line / 2.0f}, faint,
                tick.label);
    }
    for (const app::AxisTick& tick : chart.x.ticks) {
        const float x = plot.screen_x(tick.value);
        draw.AddLine({x, plot_top}, {x, plot_bottom}, grid, scale);
        // X labels are centred under their grid line, half a pad below the plot.
        text_at(draw, {x - text_width(tick.label) / 2.0f, plot_bottom + pad / 2.0f}, faint,
                tick.label);
    }
    draw.AddRect({plot_left, plot_top}, {plot_right, plot_bottom}, colour(ImGuiCol_Border), 0.0f,
                 ImDrawFlags_None, scale);
    text_at(draw, {(plot_left + plot_right - text_width(chart.x_title)) / 2.0f, max.y - pad - line},
            faint, chart.x_title);

    // With no points, a centred note replaces the curve; the axes and ticks are still drawn.
    if (chart.points.empty()) {
        const std::string_view none = "No loss reported yet";
        text_at(draw,
                {(plot_left + plot_right - text_width(none)) / 2.0f,
                 (plot_top + plot_bottom - line) / 2.0f},
                faint, none);
    } else {
        std::vector<ImVec2> placed;
        placed.reserve(chart.points.size());
        for (const app::ChartPoint& point : chart.points) {
            placed.push_back(at(plot.place(point)));
        }
        const ImU32 curve = colour(ImGuiCol_PlotLines);
        draw.AddPolyline(placed.data(), static_cast<int>(placed.size()), curve, ImDrawFlags_None,
                         kLineWidth * scale);
        // Marks only when the points average at least 6 points apart: 50 points at scale 1 need
        // 300 pixels of plot width.
        const bool marks =
            static_cast<float>(placed.size()) * kMarkSpacing * scale <= plot_right - plot_left;
        if (marks) {
            for (const ImVec2& p : placed) {
                draw.AddCircleFilled(p, kMarkRadius * scale, curve);
            }
        }
        // `placed` is non-empty here; the last point always gets a larger mark in the hovered-line
        // colour, even when the other marks are left out.
        draw.AddCircleFilled(placed.back(), kLastMarkRadius * scale,
                             colour(ImGuiCol_PlotLinesHovered));
    }

    record_chart(chart, plot, min, max);
    if (hovered) {
        // The tooltip is drawn last, so its ring lies over the curve and marks.
        point_tooltip(draw, chart, plot, scale);
    }
}

}  // namespace kv::ui
