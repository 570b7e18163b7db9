#pragma once
// Reading a tool's output, shared by the process runners of both systems:
// how much each read asks for, how the reading ended, and what a run that
// had to be stopped counts as.

#include <cstddef>

#include "platform/process.h"

namespace kv::platform {

enum class ReadEnd {
    Ended,   // end of the output: every holder of the pipe closed it
    Exited,  // the tool exited, and what it wrote was read; something it
             // started may still hold the pipe open
    TimedOut,
    TooLong,
    Failed,
};

// How many bytes the next read of a tool's output asks for, with `read` of
// `limit` bytes taken so far: up to one byte past the limit, which tells a
// long output from one that fits exactly.
inline std::size_t next_read_size(std::size_t limit, std::size_t read, std::size_t buffer) {
    const std::size_t left = limit - read;
    return left < buffer ? left + 1 : buffer;
}

// The failure of a tool that was killed after its output ended as `read`:
// printing too much or a broken pipe say so; anything else ran out of time.
inline ToolFailure failure_of_stopped_tool(ReadEnd read) {
    switch (read) {
        case ReadEnd::TooLong:
            return ToolFailure::OutputTooLong;
        case ReadEnd::Failed:
            return ToolFailure::Failed;
        case ReadEnd::Ended:
        case ReadEnd::Exited:
        case ReadEnd::TimedOut:
            break;
    }
    return ToolFailure::TimedOut;
}

}  // namespace kv::platform
