// The clock and the summary the benchmarks share.
#pragma once

#include <algorithm>
#include <ctime>
#include <vector>

namespace kv::bench {

// CPU time of the calling thread, in milliseconds.
inline double thread_cpu_ms() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The median of the values; 0 for none.
inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

}  // namespace kv::bench
