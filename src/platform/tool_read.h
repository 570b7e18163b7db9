#pragma once
// How reading a tool's output ended, shared by the process runners of both
// systems, and what a run that had to be stopped counts as.

#include "platform/process.h"

namespace kv::platform {

enum class ReadEnd { Ended, TimedOut, TooLong, Failed };

// The failure of a tool that was killed after its output ended as `read`:
// printing too much or a broken pipe say so; anything else ran out of time.
inline ToolFailure failure_of_stopped_tool(ReadEnd read) {
    switch (read) {
        case ReadEnd::TooLong:
            return ToolFailure::OutputTooLong;
        case ReadEnd::Failed:
            return ToolFailure::Failed;
        case ReadEnd::Ended:
        case ReadEnd::TimedOut:
            break;
    }
    return ToolFailure::TimedOut;
}

}  // namespace kv::platform
