/*
 * Routes Fine-tune tab events to both the follow schedule and the monitor. A finished read updates
 * the schedule first; the monitor then gets either the error text or the status, and a run-ended
 * notice is returned only while following.
 */
#include "app/run_watch.h"

namespace kv::app {

void RunWatch::box_changed(Instant now) {
    follow.set_following(follow_run, now);
}

void RunWatch::start_succeeded(Instant now) {
    monitor.start_succeeded(now);
    follow.start_succeeded(now);
}

void RunWatch::read_started() {
    follow.read_started();
}

std::optional<RunEndedNotice> RunWatch::read_finished(Instant now, const StatusRead& read) {
    follow.read_finished(now);
    if (!read) {
        monitor.read_failed(read.error().display());
        return std::nullopt;
    }
    const auto ended = monitor.status_read(now, *read);
    if (!ended || !follow.following()) {
        return std::nullopt;
    }
    return run_ended_notice(*ended);
}

}  // namespace kv::app
