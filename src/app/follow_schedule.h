#pragma once
// When "Follow run" reads the training status: at once when it is ticked,
// then every five seconds while it stays ticked, whatever tab is shown.
// The five seconds count from the end of the last read, by following or by
// the button, so that a slow core gets five quiet seconds between reads
// rather than one read after another. Nothing is due while a read is under
// way or while the box is unticked.

#include <chrono>
#include <optional>

#include "common/clock.h"

namespace kv::app {

inline constexpr std::chrono::seconds kFollowPeriod{5};

class FollowSchedule {
  public:
    // The checkbox; ticking it makes a read due at once.
    void set_following(bool following, Instant now);
    bool following() const { return following_; }

    // Any status read, by following or by the button.
    void read_started();
    void read_finished(Instant at);

    // A run was started from this window: when following, read it at once.
    void start_succeeded(Instant now);

    // Whether a following read should start now.
    bool due(Instant now) const;
    // When the next following read is due (possibly already past), so that
    // an idle frame loop can wake itself then; nothing while unticked or
    // while a read is under way.
    std::optional<Instant> next_read() const;

  private:
    bool following_ = false;
    bool reading_ = false;
    Instant next_{};
};

}  // namespace kv::app
