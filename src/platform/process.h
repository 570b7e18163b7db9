#pragma once
// Runs a tool by bare name through the search path and captures its output.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace kv::platform {

// Standard output decoded as UTF-8 (invalid bytes become U+FFFD) when the
// program started, exited on its own within the time limit and returned 0;
// nullopt otherwise. Standard error is discarded, no input is given.
std::optional<std::string> run_tool(const std::string& program,
                                    const std::vector<std::string>& arguments,
                                    std::chrono::milliseconds time_limit);

}  // namespace kv::platform
