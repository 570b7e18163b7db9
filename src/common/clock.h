#pragma once

#include <chrono>

namespace kv {

using Clock = std::chrono::steady_clock;
using Instant = Clock::time_point;

}  // namespace kv
