#pragma once
// Runs a tool by bare name through the search path and captures its output.
// Only the absolute entries of PATH are searched (on Windows for the name
// with ".exe"); never the current folder or the program's own, and the tool
// is started by its full path.

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "common/result.h"

namespace kv::platform {

// Far above any answer a GPU tool gives; a tool that prints more is stopped.
inline constexpr std::size_t kToolOutputLimit = std::size_t{4} * 1024 * 1024;
// How long a killed tool is waited for. One that has not ended by then (stuck
// in the kernel, say) is left to a reaper that waits for it in the background.
inline constexpr std::chrono::milliseconds kKilledToolWait{500};

struct ToolLimits {
    // The whole run, from the start to the exit.
    std::chrono::milliseconds time;
    // Captured standard output; one byte more and the tool is stopped.
    std::size_t output_bytes = kToolOutputLimit;
    // The wait for the end of a tool that was killed.
    std::chrono::milliseconds killed_wait = kKilledToolWait;
};

enum class ToolFailure {
    NotStarted,     // not found, not executable, or the system refused
    Failed,         // ended with an exit code other than 0, or by a signal
    TimedOut,       // still running at the time limit: killed
    OutputTooLong,  // printed more than the output limit: killed
};

// Standard output decoded as UTF-8 (invalid bytes become U+FFFD) when the
// program started, exited on its own within the limits and returned 0.
// Standard error is discarded, no input is given. The run ends with the
// tool's own exit, with what it wrote by then; anything it started that is
// still running (holding its output open, say) is ended then.
Result<std::string, ToolFailure> run_tool(const std::string& program,
                                          const std::vector<std::string>& arguments,
                                          const ToolLimits& limits);

}  // namespace kv::platform
