#pragma once
// Runs the GPU tools of the status refresh. The tools of one refresh share
// one time budget, so that a refresh holds the window for a bounded time
// however many tools hang; and a tool that ran out of time rests for a while
// instead of holding up every refresh that follows.

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"

namespace kv::probe {

// All tools of one refresh together.
inline constexpr std::chrono::milliseconds kRefreshToolBudget{10'000};
// How long a tool that ran out of time counts as failed without being started.
inline constexpr std::chrono::milliseconds kTimedOutToolRest{60'000};

struct ToolBudget {
    std::chrono::milliseconds per_refresh = kRefreshToolBudget;
    std::chrono::milliseconds rest_after_time_out = kTimedOutToolRest;
};

class ToolRunner {
  public:
    explicit ToolRunner(
        ToolBudget budget = {}, std::function<Instant()> now = [] { return Clock::now(); });

    // Starts a new refresh: the full budget is there again.
    void start_refresh();

    // The tool's output when it ran within `limit` and what is left of the
    // budget and exited with 0. Nothing when it failed, ran out of time,
    // printed too much, or was not started at all because the budget is
    // spent or the program is resting after a time-out.
    std::optional<std::string> run(const std::string& program,
                                   const std::vector<std::string>& arguments,
                                   std::chrono::milliseconds limit);

  private:
    ToolBudget budget_;
    std::function<Instant()> now_;
    Instant deadline_;
    std::map<std::string, Instant> resting_until_;
};

}  // namespace kv::probe
