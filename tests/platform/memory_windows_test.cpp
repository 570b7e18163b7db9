/*
 * Checks the system's figures on Windows: over 64 MiB in total, some available, and available
 * never above total.
 */
#include <gtest/gtest.h>

#include "platform/memory.h"

namespace kv::platform {
namespace {

TEST(PhysicalMemoryWindows, FiguresFromTheSystem) {
    const PhysicalMemory memory = physical_memory();
    EXPECT_GT(memory.total_bytes, std::uint64_t{64} << 20);
    EXPECT_GT(memory.available_bytes, 0u);
    EXPECT_LE(memory.available_bytes, memory.total_bytes);
}

}  // namespace
}  // namespace kv::platform
