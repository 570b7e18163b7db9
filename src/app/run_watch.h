#pragma once
// What the Fine-tune tab keeps of the core's current run beside the form:
// the "Follow run" box, when following reads the status, and the run monitor
// that every status read feeds, by following or by the button.

#include <optional>

#include "app/follow_schedule.h"
#include "app/training_monitor.h"
#include "common/api_error.h"
#include "common/clock.h"
#include "common/result.h"
#include "core/records.h"

namespace kv::app {

// One read of the core's training status.
using StatusRead = Result<core::TrainingStatus, ApiError>;

struct RunWatch {
    TrainingMonitor monitor;
    FollowSchedule follow;
    // The "Follow run" box: unticked at start, not saved.
    bool follow_run = false;

    // The box was ticked or unticked (follow_run holds the new value).
    void box_changed(Instant now);
    // A start from this window succeeded.
    void start_succeeded(Instant now);
    // A status read begins.
    void read_started();
    // A status read ended at `now`. Returns the notice for the desktop when
    // it finds ended a run that was followed running.
    std::optional<RunEndedNotice> read_finished(Instant now, const StatusRead& read);
};

}  // namespace kv::app
