/*
 * Records the status reads of one run and derives what the monitor shows: the last known progress
 * and loss, the chart's axis and points, and a time-left estimate extrapolated from the rate of
 * progress. Non-finite figures are stored as absent, repeated reads of an ended run are skipped,
 * and past the cap the series is halved in place.
 */
#include "app/run_series.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace kv::app {

namespace {

double seconds_between(Instant from, Instant to) {
    return std::chrono::duration<double>(to - from).count();
}

// A figure that cannot be charted (a core may send 1e999) counts as absent.
std::optional<float> finite(std::optional<float> value) {
    return value && std::isfinite(*value) ? value : std::nullopt;
}

// Estimates beyond this say nothing useful (and would overflow the clock).
constexpr double kLongestEstimateSeconds = 1e7;

}  // namespace

void RunSeries::add(Instant at, const core::TrainingStatus& status) {
    RunSample sample{at, finite(status.progress_pct), finite(status.loss), status.running};
    // Only a read of an ended run that matches an ended last read on both figures is dropped;
    // reads of a running run are kept even when identical.
    if (!samples_.empty() && !status.running) {
        const RunSample& last = samples_.back();
        if (!last.running && last.progress_pct == sample.progress_pct && last.loss == sample.loss) {
            return;
        }
    }
    samples_.push_back(sample);
    if (samples_.size() > kMaxRunSamples) {
        thin();
    }
}

void RunSeries::thin() {
    std::vector<RunSample> kept;
    kept.reserve(samples_.size() / 2 + 1);
    // Keeps indices 0, 2, 4 and so on below the last; with 20,001 samples that is 10,000 of them
    // plus the last, 10,001 in all.
    for (std::size_t i = 0; i + 1 < samples_.size(); i += 2) {
        kept.push_back(samples_[i]);
    }
    kept.push_back(samples_.back());
    samples_ = std::move(kept);
}

std::optional<float> RunSeries::last_progress() const {
    // Searches newest first, so a recent read without progress does not hide an earlier one that
    // had it.
    for (auto it = samples_.rbegin(); it != samples_.rend(); ++it) {
        if (it->progress_pct) {
            return it->progress_pct;
        }
    }
    return std::nullopt;
}

std::optional<float> RunSeries::last_loss() const {
    for (auto it = samples_.rbegin(); it != samples_.rend(); ++it) {
        if (it->loss) {
            return it->loss;
        }
    }
    return std::nullopt;
}

RunAxis RunSeries::axis() const {
    const bool all_have_progress = std::all_of(samples_.begin(), samples_.end(), [](const auto& s) {
        // A sample without a loss never forces the time axis; only a loss that came without a
        // progress does.
        return !s.loss || s.progress_pct.has_value();
    });
    return all_have_progress ? RunAxis::Progress : RunAxis::Time;
}

std::vector<ChartPoint> RunSeries::loss_points() const {
    const RunAxis on = axis();
    std::vector<ChartPoint> points;
    points.reserve(static_cast<std::size_t>(std::count_if(
        samples_.begin(), samples_.end(), [](const RunSample& s) { return s.loss.has_value(); })));
    for (const RunSample& s : samples_) {
        if (!s.loss) {
            continue;
        }
        // On the Progress axis every sample with a loss has a progress, so the dereference has a
        // value.
        const double x = on == RunAxis::Progress ? static_cast<double>(*s.progress_pct)
                                                 : seconds_between(first_seen_, s.at);
        points.push_back({x, static_cast<double>(*s.loss)});
    }
    return points;
}

std::optional<Clock::duration> RunSeries::time_left(Instant now) const {
    if (samples_.empty() || !samples_.back().running) {
        return std::nullopt;
    }
    const auto has_progress = [](const RunSample& s) { return s.progress_pct.has_value(); };
    const auto first = std::find_if(samples_.begin(), samples_.end(), has_progress);
    const auto last = std::find_if(samples_.rbegin(), samples_.rend(), has_progress);
    // A single read with progress is found from both ends as the same sample, which gives no rate.
    if (first == samples_.end() || &*first == &*last) {
        return std::nullopt;
    }
    const double done = static_cast<double>(*last->progress_pct);
    const double gained = done - static_cast<double>(*first->progress_pct);
    const double seconds = seconds_between(first->at, last->at);
    if (gained <= 0.0 || seconds <= 0.0 || done >= 100.0) {
        return std::nullopt;
    }
    // Progress from 20 to 50 over 600 s is 20 s per percent, so 50 remaining percent gives 1000 s
    // at the last read, less the time since that read.
    const double left_at_last_read = (100.0 - done) * seconds / gained;
    const double left = std::max(0.0, left_at_last_read - seconds_between(last->at, now));
    // The negated comparison also turns a NaN estimate into nothing.
    if (!(left <= kLongestEstimateSeconds)) {
        return std::nullopt;
    }
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(left));
}

}  // namespace kv::app
