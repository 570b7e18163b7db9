// Prints what right-to-left text costs per frame: a list of model names in a
// scroll area, drawn as the local models list draws them (a row of two
// labels per model), in a headless frame with the program's fonts. The list
// is drawn once with Latin names only, which take the path of text without a
// right-to-left letter, and once with every name in Hebrew or Arabic mixed
// with Latin and digits, which FriBidi puts in visual order. It also prints
// the cost of one name's visual form alone.
//
//   bench_display_text [names] [frames]      (default 10000 names, 60 frames)

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "ui/display_text.h"
#include "ui/fonts.h"
#include "ui/ui_state.h"
#include "ui/widgets.h"

namespace {

using kv::bench::median;
using kv::bench::thread_cpu_ms;

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;
constexpr float kFontPixels = 15.0f;  // as the window uses

std::vector<std::string> latin_names(int count) {
    const char* const patterns[] = {"meta-llama/Llama-3-8B-Instruct-", "mistralai/Mistral-7B-v0.",
                                    "Qwen/Qwen2.5-14B-Chat-", "google/gemma-2-9b-it-"};
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        names.push_back(patterns[i % 4] + std::to_string(i));
    }
    return names;
}

std::vector<std::string> right_to_left_names(int count) {
    const char* const patterns[] = {"Llama-3 عربي 8B-", "מודל-עברי/צ'אט 7B-",
                                    "نموذج-اللغة-العربية/مرحبا بالعالم-",
                                    "חברה/מודל Mistral גרסה "};
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        names.push_back(patterns[i % 4] + std::to_string(i));
    }
    return names;
}

struct FrameCost {
    double wall_ms = 0;
    double cpu_ms = 0;
};

// Medians over `frames` frames after two that settle the atlas.
FrameCost draw_frames(const std::vector<std::string>& names, int frames) {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1200, 800);
    io.DeltaTime = 1.0f / 60.0f;
    std::vector<double> wall;
    std::vector<double> cpu;
    {
        kv::ui::GlyphAtlas glyphs;
        kv::ui::UiState ui;  // the widgets draw with the fonts and note their text
        ui.fonts = glyphs.build(*io.Fonts, kFontPixels);
        ui.glyphs = &glyphs;
        kv::ui::attach_ui_state(ui);
        for (int frame = 0; frame < frames + 2; ++frame) {
            if (glyphs.needs_rebuild()) {
                ui.fonts = glyphs.build(*io.Fonts, kFontPixels);
            }
            const double cpu_start = thread_cpu_ms();
            const auto start = Clock::now();
            ImGui::NewFrame();
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(io.DisplaySize);
            ImGui::Begin("models", nullptr, ImGuiWindowFlags_NoDecoration);
            {
                kv::ui::ScrollArea area("local_models");
                for (std::size_t i = 0; i < names.size(); ++i) {
                    kv::ui::IdScope scope(static_cast<int>(i));
                    kv::ui::Row row;
                    kv::ui::label(i % 3 == 0 ? "🔥" : "  ");
                    kv::ui::label(names[i]);
                }
            }
            ImGui::End();
            ImGui::Render();
            if (frame >= 2) {
                wall.push_back(Milliseconds(Clock::now() - start).count());
                cpu.push_back(thread_cpu_ms() - cpu_start);
            }
        }
    }
    ImGui::DestroyContext();
    return {median(wall), median(cpu)};
}

// Nanoseconds of CPU for one name's visual form, over every name.
double per_name_ns(const std::vector<std::string>& names) {
    std::size_t bytes = 0;
    const double start = thread_cpu_ms();
    for (int round = 0; round < 5; ++round) {
        for (const std::string& name : names) {
            const kv::ui::DisplayText shown(name);
            bytes += shown.view().size();
        }
    }
    const double elapsed = thread_cpu_ms() - start;
    if (bytes == 0) {
        std::puts("");  // keeps the loop from being optimised away
    }
    return elapsed * 1e6 / (5.0 * static_cast<double>(names.size()));
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 60;
    const std::vector<std::string> latin = latin_names(count);
    const std::vector<std::string> rtl = right_to_left_names(count);

    const FrameCost latin_frame = draw_frames(latin, frames);
    const FrameCost rtl_frame = draw_frames(rtl, frames);
    std::printf("%d names, median of %d frames (1200 x 800, %.0f px text)\n", count, frames,
                kFontPixels);
    std::printf("  %-34s %8s %8s\n", "", "wall ms", "CPU ms");
    std::printf("  %-34s %8.2f %8.2f\n", "Latin names", latin_frame.wall_ms, latin_frame.cpu_ms);
    std::printf("  %-34s %8.2f %8.2f\n", "Hebrew and Arabic names", rtl_frame.wall_ms,
                rtl_frame.cpu_ms);
    std::printf("visual form of one name, CPU: Latin %.0f ns, Hebrew and Arabic %.0f ns\n",
                per_name_ns(latin), per_name_ns(rtl));
    return 0;
}
