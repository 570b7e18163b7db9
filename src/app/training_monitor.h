#pragma once
// The run monitor of the Fine-tune tab: what successive status reads say of
// the core's current run, whether it was started from this window or found
// by reading (after a restart of the program, or started elsewhere). It
// keeps the last read, the series of the current run for the loss chart, and
// tells when a run seen running has ended.
//
// A new series begins with a successful start, with a read whose progress is
// lower than the last one's (a run started elsewhere), and with a read that
// finds a run going after a read that found the last one ended.

#include <optional>
#include <string>
#include <vector>

#include "app/run_series.h"
#include "common/clock.h"
#include "core/records.h"

namespace kv::app {

enum class RunOutcome { Finished, Stopped };

// A run seen running (or started here) was found no longer running.
struct RunEnded {
    RunOutcome outcome = RunOutcome::Finished;
    std::optional<float> last_loss;  // of the ending read, else of the run's last read with one

    friend bool operator==(const RunEnded&, const RunEnded&) = default;
};

// The desktop notification for an ended run.
struct RunEndedNotice {
    std::string title;  // "Training finished" or "Training stopped"
    std::string body;   // "Last loss: 0.3012", or "No loss was reported"
};
RunEndedNotice run_ended_notice(const RunEnded& ended);

class TrainingMonitor {
  public:
    // A start from this window succeeded: the previous run's figures go and
    // a new series begins, its run counted as running from now.
    void start_succeeded(Instant now);

    // One successful status read; it clears the error of a failed one.
    // Returns the end of the run when this read finds no longer running a
    // run that the last read found running.
    std::optional<RunEnded> status_read(Instant now, const core::TrainingStatus& status);
    // A status read that failed, with its display text: the last read's
    // figures and series stay.
    void read_failed(std::string error);
    // The failure of the last read, until a read succeeds or a run starts.
    const std::optional<std::string>& error() const { return error_; }

    // The last read of the current run; the monitor's section shows only
    // when there is one.
    const std::optional<core::TrainingStatus>& status() const { return status_; }

    // "Run: running", "Run: finished" (ended at 100 % or more) or
    // "Run: stopped" (ended below that, or with no progress); empty before
    // the first read.
    std::string state_line() const;

    const RunSeries& series() const { return series_; }

    // Since the run was first seen (started here or first read), until now
    // or, for an ended run, until the read that found it ended; nothing for
    // a run that no read (and no start here) found going.
    std::optional<Clock::duration> elapsed(Instant now) const;
    // "Elapsed 4:12" and, once two reads show progress, ", about 10:03 left";
    // empty when there is no elapsed time.
    std::string time_line(Instant now) const;

    // The core's log lines of the last read, oldest first.
    const std::vector<std::string>& log() const;

  private:
    void begin_series(Instant now);

    std::optional<core::TrainingStatus> status_;
    std::optional<std::string> error_;
    bool has_series_ = false;
    RunSeries series_{Instant{}};
    bool running_ = false;             // the last read (or a start here) found the run going
    bool seen_going_ = false;          // some read of this series (or a start here) did
    std::optional<Instant> ended_at_;  // the first read of this series that found it ended
};

}  // namespace kv::app
