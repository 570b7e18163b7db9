/*
 * Runs each tool through the platform with a limit of the smaller of its own limit and what
 * remains before the refresh deadline. A map from program to time records programs that timed out;
 * until that time passes they are not started at all.
 */
#include "probe/tool_runner.h"

#include <algorithm>
#include <utility>

#include "platform/process.h"

namespace kv::probe {

ToolRunner::ToolRunner(ToolBudget budget, std::function<Instant()> now)
    : budget_(budget), now_(std::move(now)), deadline_(now_() + budget_.per_refresh) {}

void ToolRunner::start_refresh() {
    deadline_ = now_() + budget_.per_refresh;
}

std::optional<std::string> ToolRunner::run(const std::string& program,
                                           const std::vector<std::string>& arguments,
                                           std::chrono::milliseconds limit) {
    const Instant start = now_();
    // A rest that has passed is erased, so the program is run again and may rest anew.
    if (const auto resting = resting_until_.find(program); resting != resting_until_.end()) {
        if (start < resting->second) {
            return std::nullopt;
        }
        resting_until_.erase(resting);
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - start);
    if (left <= std::chrono::milliseconds::zero()) {
        return std::nullopt;
    }
    auto result =
        platform::run_tool(program, arguments, platform::ToolLimits{std::min(limit, left)});
    if (result) {
        return std::move(*result);
    }
    if (result.error() == platform::ToolFailure::TimedOut) {
        // The rest counts from when the time-out was seen, not from the start; other failures set
        // no rest.
        resting_until_[program] = now_() + budget_.rest_after_time_out;
    }
    return std::nullopt;
}

}  // namespace kv::probe
