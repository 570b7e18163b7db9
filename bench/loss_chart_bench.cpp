// Prints what the run monitor costs on this machine: one status read taken
// in (the core's whole log comes with each), and the loss chart built and
// searched for the point under the pointer, as a frame that draws the chart
// does, for runs of 100 reads to the most a run keeps.
//
//   bench_loss_chart [rounds]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/chart_plot.h"
#include "app/loss_chart.h"
#include "app/training_monitor.h"
#include "bench_timing.h"

namespace {

using kv::bench::median;

using Micros = std::chrono::duration<double, std::micro>;
using namespace std::chrono_literals;

kv::core::TrainingStatus status_at(std::size_t read, std::size_t reads,
                                   const std::vector<std::string>& log) {
    const float done = 100.0f * static_cast<float>(read) / static_cast<float>(reads);
    return {true, done, 1, 3, 2.5f - 0.02f * done, log};
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const kv::Instant t0 = kv::Clock::now();

    // A 20-epoch run of the simulator logs about 200 lines.
    std::vector<std::string> log(200, "Epoch 12/20, step 115/200: loss 1.2345");
    std::vector<double> read_costs;
    for (int r = 0; r < rounds; ++r) {
        kv::app::TrainingMonitor monitor;
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < 100; ++i) {
            monitor.status_read(t0 + i * 5s, status_at(i, 100, log));
        }
        read_costs.push_back(Micros(std::chrono::steady_clock::now() - start).count() / 100.0);
    }
    std::printf("%-40s median %9.2f us\n", "one status read (200 log lines)", median(read_costs));

    for (const std::size_t reads :
         {std::size_t{100}, std::size_t{2'000}, kv::app::kMaxRunSamples}) {
        kv::app::RunSeries series(t0);
        for (std::size_t i = 0; i < reads; ++i) {
            series.add(t0 + i * 5s, status_at(i, reads, {}));
        }
        std::vector<double> chart_costs;
        std::vector<double> hover_costs;
        for (int r = 0; r < rounds; ++r) {
            auto start = std::chrono::steady_clock::now();
            const kv::app::LossChart chart = kv::app::make_loss_chart(series, 6, 5);
            chart_costs.push_back(Micros(std::chrono::steady_clock::now() - start).count());
            const kv::app::ChartPlot plot(chart.x, chart.y, {{0, 0}, {800, 300}});
            start = std::chrono::steady_clock::now();
            const auto under = plot.nearest(chart.points, {400, 150}, 8);
            hover_costs.push_back(Micros(std::chrono::steady_clock::now() - start).count());
            if (under && *under > reads) {
                return 1;  // keeps the search from being optimised away
            }
        }
        std::printf("%6zu reads: chart built   median %9.2f us,  point under pointer %9.2f us\n",
                    reads, median(chart_costs), median(hover_costs));
    }
    return 0;
}
