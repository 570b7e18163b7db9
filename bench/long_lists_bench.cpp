// Prints what a frame of a tab with a long list costs: the Models tab with
// its local models, the Adapters tab, the Fine-tune tab's log and the two
// hub result lists, each holding `rows` entries, drawn by the tab bodies
// themselves in a headless window of 1200 x 800 points with the program's
// fonts, as the window draws them.
//
//   bench_long_lists [rows] [frames]      (default 300000 rows, 30 frames)

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "app/actions.h"
#include "app/adapters_state.h"
#include "app/datasets_state.h"
#include "app/models_state.h"
#include "app/training_state.h"
#include "bench_timing.h"
#include "ui/frame_runner.h"
#include "ui/headless_backend.h"
#include "ui/tabs/adapters_tab.h"
#include "ui/tabs/datasets_tab.h"
#include "ui/tabs/models_tab.h"
#include "ui/tabs/training_tab.h"

namespace {

using kv::bench::median;
using kv::bench::thread_cpu_ms;

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

struct FrameCost {
    double wall_ms = 0;
    double cpu_ms = 0;
};

// Medians over `frames` frames of `body`, after a few that settle the atlas
// and the scroll areas' sizes.
FrameCost draw_frames(const std::function<void()>& body, int frames) {
    // Each call makes its own headless backend and frame runner, so no list is measured with the
    // runner of the list before it.
    kv::ui::HeadlessBackend backend({1200, 800});
    kv::ui::FrameRunner runner(backend, 1.0f, kv::ui::FontChoice::Program);
    // The first step is left empty; the second draws one undecorated window that covers the whole
    // display, with the tab body inside it.
    const kv::ui::FrameSteps steps{
        nullptr, [&body] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
            ImGui::Begin("##body", nullptr,
                         ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
            body();
            ImGui::End();
        }};
    std::vector<double> wall;
    std::vector<double> cpu;
    // The first four frames run but are not recorded: with the default 30 frames, 34 run and
    // frames 4 to 33 are kept.
    for (int frame = 0; frame < frames + 4; ++frame) {
        // Both clocks bracket the whole runner.frame call, so the figures cover the frame's steps
        // and all the runner does around them.
        const double cpu_start = thread_cpu_ms();
        const auto start = Clock::now();
        runner.frame(steps);
        if (frame >= 4) {
            wall.push_back(Milliseconds(Clock::now() - start).count());
            cpu.push_back(thread_cpu_ms() - cpu_start);
        }
    }
    // median sorts and takes the element at size / 2, so for 30 frames it is the 16th smallest,
    // the upper of the two middle values.
    return {median(wall), median(cpu)};
}

// The index is appended to one of four patterns in turn, so every name differs: i = 5 gives
// "mistralai/Mistral-7B-v0.5".
std::string model_name(int i) {
    const char* const patterns[] = {"meta-llama/Llama-3-8B-Instruct-", "mistralai/Mistral-7B-v0.",
                                    "Qwen/Qwen2.5-14B-Chat-", "google/gemma-2-9b-it-"};
    return patterns[i % 4] + std::to_string(i);
}

}  // namespace

int main(int argc, char** argv) {
    // A zero, negative or non-numeric argument makes atoi give 0 or less, which is raised to 1.
    const int rows = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300000;
    const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 30;
    kv::app::Actions actions;

    kv::app::ModelsState models;
    kv::app::AdaptersState adapters;
    kv::app::TrainingState training;
    kv::app::DatasetsState datasets;
    // A second ModelsState that only gets hub results, so the Models tab is also drawn with an
    // empty local list and a full hub list.
    kv::app::ModelsState results;
    // Every list gets exactly `rows` entries; the last flag of models and adapters is true on
    // every 50th row (0, 50, 100 and so on), and only even hub rows get a text.
    for (int i = 0; i < rows; ++i) {
        models.local_models.push_back(
            {std::to_string(i), model_name(i), 4068.7 + i, std::nullopt, i % 50 == 0});
        adapters.adapters.push_back({std::to_string(i), "adapter-" + std::to_string(i),
                                     "/srv/adapters/adapter-" + std::to_string(i), 16, 1.0f,
                                     i % 50 == 0});
        training.log.push_back("Epoch 2/3, step " + std::to_string(i) + "/30: loss 1.2345");
        datasets.hub_results.push_back({model_name(i), "org", 1091374u + i, {}});
        results.hub_results.push_back(
            {model_name(i),
             "org",
             1091374u + i,
             std::nullopt,
             {},
             std::nullopt,
             i % 2 == 0 ? "A model of the bench, " + std::to_string(i) : std::string()});
    }

    struct List {
        const char* name;
        std::function<void()> body;
    };
    // Each body captures the states by reference, so they must outlive the loop below that draws
    // them.
    const List lists[] = {
        {"Models: local models", [&] { kv::ui::draw_models_tab(models, actions); }},
        {"Models: hub results", [&] { kv::ui::draw_models_tab(results, actions); }},
        {"Datasets: hub results", [&] { kv::ui::draw_datasets_tab(datasets, actions); }},
        {"Adapters", [&] { kv::ui::draw_adapters_tab(adapters, actions); }},
        {"Fine-tune: training log", [&] { kv::ui::draw_training_tab(training, actions); }},
    };
    std::printf("%d rows per list, median of %d frames (1200 x 800 points, scale 1)\n", rows,
                frames);
    std::printf("  %-28s %9s %9s\n", "", "wall ms", "CPU ms");
    for (const List& list : lists) {
        const FrameCost cost = draw_frames(list.body, frames);
        std::printf("  %-28s %9.3f %9.3f\n", list.name, cost.wall_ms, cost.cpu_ms);
    }
    return 0;
}
