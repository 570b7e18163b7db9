/*
 * Formats a duration as clock-style text for labels and progress.
 */
#include "app/duration_text.h"

#include <cstdio>

namespace kv::app {

std::string duration_text(std::chrono::nanoseconds duration) {
    // duration_cast truncates, so 1.9 s counts as 1 s.
    const auto total = std::chrono::duration_cast<std::chrono::seconds>(duration).count();
    const long long seconds = total < 0 ? 0 : static_cast<long long>(total);
    char buffer[48];
    // Example: 3725 s gives "1:02:05", and 90 s gives "1:30". Below an hour the minutes run up to
    // 59.
    if (seconds >= 3600) {
        std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld", seconds / 3600,
                      seconds / 60 % 60, seconds % 60);
    } else {
        std::snprintf(buffer, sizeof buffer, "%lld:%02lld", seconds / 60, seconds % 60);
    }
    return buffer;
}

}  // namespace kv::app
