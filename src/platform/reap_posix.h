#pragma once
// Collecting the exit of a child process without holding the caller.

#include <sys/types.h>

#include <chrono>

namespace kv::platform {

// Waits up to `wait` for the child `pid` to end and collects its exit status
// into `status`. True when it ended in time; otherwise a background thread
// collects it whenever it ends, so that it never stays behind as a zombie.
bool reap_child(pid_t pid, std::chrono::milliseconds wait, int& status);

}  // namespace kv::platform
