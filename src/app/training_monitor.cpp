/*
 * Turns successive status reads into the monitor's view of the core's current run. `status_read`
 * may reset the series, then decides whether a run has ended, then records the read. `running_`,
 * `seen_going_` and `ended_at_` belong to the current series, and `begin_series` resets them.
 */
#include "app/training_monitor.h"

#include <utility>

#include "app/duration_text.h"
#include "app/run_figures.h"

namespace kv::app {

RunEndedNotice run_ended_notice(const RunEnded& ended) {
    RunEndedNotice notice;
    // Any outcome other than `Finished` reads as stopped.
    notice.title = ended.outcome == RunOutcome::Finished ? "Training finished" : "Training stopped";
    notice.body = ended.last_loss ? "Last loss: " + loss_text(*ended.last_loss)
                                  : std::string("No loss was reported");
    return notice;
}

void TrainingMonitor::begin_series(Instant now) {
    series_ = RunSeries(now);
    has_series_ = true;
    running_ = false;
    seen_going_ = false;
    ended_at_.reset();
}

void TrainingMonitor::start_succeeded(Instant now) {
    // The series reset clears `running_`, so it is set again afterwards. That way the first read
    // that finds the run not running reports its end.
    begin_series(now);
    status_.reset();
    error_.reset();
    running_ = true;
    seen_going_ = true;
}

std::optional<RunEnded> TrainingMonitor::status_read(Instant now,
                                                     const core::TrainingStatus& status) {
    const auto last_progress = series_.last_progress();
    // Example: the last progress was 80 and this read says 10, so a new series begins.
    const bool went_back =
        status.progress_pct && last_progress && *status.progress_pct < *last_progress;
    const bool going_again = status.running && ended_at_.has_value();
    if (!has_series_ || went_back || going_again) {
        begin_series(now);
    }

    std::optional<RunEnded> ended;
    // After a reset `running_` is false, so a read that starts a new series never reports an end.
    // A run first found already ended gives no notice either.
    if (running_ && !status.running) {
        const bool complete = status.progress_pct && *status.progress_pct >= 100.0f;
        ended = RunEnded{complete ? RunOutcome::Finished : RunOutcome::Stopped,
                         status.loss ? status.loss : series_.last_loss()};
    }
    series_.add(now, status);
    running_ = status.running;
    seen_going_ = seen_going_ || status.running;
    // Only the first read that finds the run ended sets this, so the elapsed time stops there.
    if (!status.running && !ended_at_) {
        ended_at_ = now;
    }
    status_ = status;
    error_.reset();
    return ended;
}

void TrainingMonitor::read_failed(std::string error) {
    error_ = std::move(error);
}

std::string TrainingMonitor::state_line() const {
    if (!status_) {
        return {};
    }
    if (status_->running) {
        return "Run: running";
    }
    const bool complete = status_->progress_pct && *status_->progress_pct >= 100.0f;
    return complete ? "Run: finished" : "Run: stopped";
}

std::optional<Clock::duration> TrainingMonitor::elapsed(Instant now) const {
    if (!seen_going_) {
        return std::nullopt;
    }
    return (ended_at_ ? *ended_at_ : now) - series_.first_seen();
}

std::string TrainingMonitor::time_line(Instant now) const {
    const auto since = elapsed(now);
    if (!since) {
        return {};
    }
    std::string line = "Elapsed " + duration_text(*since);
    if (const auto left = series_.time_left(now)) {
        line += ", about " + duration_text(*left) + " left";
    }
    return line;
}

const std::vector<std::string>& TrainingMonitor::log() const {
    // A static empty list lets a reference be returned when there is no read yet.
    static const std::vector<std::string> kNone;
    return status_ ? status_->log : kNone;
}

}  // namespace kv::app
