#pragma once
// The reads of one training run, as the run monitor charts them: each read's
// instant, progress and loss, from the first read of the run on. The loss is
// charted against progress, or against the time since the run was first seen
// when some read brought a loss without a progress.

#include <cstddef>
#include <optional>
#include <vector>

#include "common/clock.h"
#include "core/records.h"

namespace kv::app {

struct RunSample {
    Instant at;
    std::optional<float> progress_pct;
    std::optional<float> loss;
    bool running = false;
};

// What the chart's horizontal axis measures.
enum class RunAxis { Progress, Time };

// One point of the loss chart: x in percent or in seconds since the run was
// first seen, y the loss.
struct ChartPoint {
    double x = 0.0;
    double y = 0.0;

    friend bool operator==(const ChartPoint&, const ChartPoint&) = default;
};

// A run followed for days keeps at most this many reads: past it, every
// second read is dropped (the first and the last stay), which keeps the
// curve's shape at half the detail.
inline constexpr std::size_t kMaxRunSamples = 20'000;

class RunSeries {
  public:
    explicit RunSeries(Instant first_seen) : first_seen_(first_seen) {}

    // One successful status read. A read of an ended run that repeats the
    // last one adds nothing, so that following a finished run does not pile
    // up points.
    void add(Instant at, const core::TrainingStatus& status);

    Instant first_seen() const { return first_seen_; }
    const std::vector<RunSample>& samples() const { return samples_; }

    std::optional<float> last_progress() const;
    std::optional<float> last_loss() const;

    RunAxis axis() const;
    // The reads that brought a loss, oldest first, on the axis above.
    std::vector<ChartPoint> loss_points() const;

    // Time left at `now` from the rate of progress between the first and
    // the last read with a progress; nothing until two such reads show
    // progress being made, nor once the last read found the run ended or at
    // 100 % or more.
    std::optional<Clock::duration> time_left(Instant now) const;

  private:
    void thin();

    Instant first_seen_;
    std::vector<RunSample> samples_;
};

}  // namespace kv::app
