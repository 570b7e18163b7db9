/*
 * Keeps the follow timing as three fields that the monitor's calls update.
 */
#include "app/follow_schedule.h"

namespace kv::app {

void FollowSchedule::set_following(bool following, Instant now) {
    // Only a change from unticked to ticked makes a read due at once. Ticking again while already
    // ticked leaves the time alone.
    if (following && !following_) {
        next_ = now;
    }
    following_ = following;
}

void FollowSchedule::read_started() {
    reading_ = true;
}

void FollowSchedule::read_finished(Instant at) {
    reading_ = false;
    // Example: a read that ends at t = 12 s makes the next one due at 17 s.
    next_ = at + kFollowPeriod;
}

void FollowSchedule::start_succeeded(Instant now) {
    next_ = now;
}

bool FollowSchedule::due(Instant now) const {
    const auto next = next_read();
    return next && now >= *next;
}

std::optional<Instant> FollowSchedule::next_read() const {
    // Nothing is reported while unticked or mid-read, whatever `next_` holds.
    if (!following_ || reading_) {
        return std::nullopt;
    }
    return next_;
}

}  // namespace kv::app
