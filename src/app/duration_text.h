#pragma once

#include <chrono>
#include <string>

namespace kv::app {

// Whole seconds as "M:SS", or "H:MM:SS" from an hour on; below zero as 0:00.
std::string duration_text(std::chrono::nanoseconds duration);

}  // namespace kv::app
