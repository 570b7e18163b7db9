/*
 * Checks that meminfo text becomes byte counts, that a path which cannot be read gives zeros, and
 * that this machine reports a nonzero total with no more available than total.
 */
#include <gtest/gtest.h>

#include "platform/meminfo_linux.h"
#include "support/fake_tools.h"

namespace kv::platform {
namespace {

bool operator==(const PhysicalMemory& a, const PhysicalMemory& b) {
    return a.total_bytes == b.total_bytes && a.available_bytes == b.available_bytes;
}

// Figures are in kB and multiplied by 1024, so 16777216 kB becomes 17179869184 bytes;
// 18014398509481984 kB times 1024 is 2^64, past any 64-bit count, so like a missing or bad field
// it zeroes both.
TEST(Meminfo, TotalAndAvailableInBytes) {
    const struct {
        const char* text;
        PhysicalMemory expected;
    } cases[] = {
        {"MemTotal:       16777216 kB\nMemFree:          102400 kB\n"
         "MemAvailable:    4194304 kB\nBuffers:  1 kB\n",
         {17'179'869'184, 4'294'967'296}},
        {"MemAvailable: 1 kB\r\nMemTotal: 2 kB", {2048, 1024}},
        {"MemTotal: 2 kB\n", {0, 0}},                                      // no MemAvailable
        {"MemTotal: lots kB\nMemAvailable: 1 kB\n", {0, 0}},               // not a figure
        {"MemTotal: 2 MB\nMemAvailable: 1 kB\n", {0, 0}},                  // unknown unit
        {"MemTotal: 18014398509481984 kB\nMemAvailable: 1 kB\n", {0, 0}},  // too large
        {"", {0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(parse_meminfo(c.text) == c.expected) << c.text;
    }
}

TEST(Meminfo, UnreadableFileGivesZeros) {
    test::TempDir dir;
    EXPECT_TRUE(read_meminfo(dir.path() / "missing") == (PhysicalMemory{0, 0}));
    // A folder given in place of a file also gives zeros.
    EXPECT_TRUE(read_meminfo(dir.path()) == (PhysicalMemory{0, 0}));
}

TEST(Meminfo, ThisMachine) {
    const PhysicalMemory memory = physical_memory();
    EXPECT_GT(memory.total_bytes, 0u);
    EXPECT_LE(memory.available_bytes, memory.total_bytes);
}

}  // namespace
}  // namespace kv::platform
