/*
 * Checks how the probe's GPU and byte counts become a SystemStatus, and how refresh_status
 * replaces the tab's snapshot and stamps it with the time read after the probe returns.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "app/status_actions.h"
#include "probe/system_snapshot.h"

namespace kv {
namespace {

using namespace std::chrono_literals;
using probe::GpuInfo;
using probe::SystemStatus;

// 17,179,869,184 bytes ÷ 1,048,576 gives 16384 MB in total. Used is total minus the third count:
// 16384 − 4096 = 12288 MB.
TEST(SystemSnapshot, MemoryInMegabytesAndGpuFieldsCopied) {
    const GpuInfo amd{"Radeon", probe::GpuVendor::Amd, true, 16384.0, 0.0};
    EXPECT_EQ(probe::make_system_status(amd, 17'179'869'184, 4'294'967'296),
              (SystemStatus{"Radeon", "AMD", true, 16384.0, 0.0, 16384.0, 12288.0}));

    const GpuInfo none{"No GPU", probe::GpuVendor::Unknown, false, std::nullopt, std::nullopt};
    EXPECT_EQ(probe::make_system_status(none, 0, 0),
              (SystemStatus{"No GPU", "Unknown", false, std::nullopt, std::nullopt, 0.0, 0.0}));
    // Odd byte counts are divided exactly, not rounded to whole megabytes.
    EXPECT_EQ(probe::make_system_status(none, 1'572'864, 524'288).ram_used_mb, 1.0);
    EXPECT_EQ(probe::make_system_status(none, 1'048'577, 0).ram_total_mb,
              1'048'577.0 / 1'048'576.0);
}

// The clock is read after the probe returns, so the 3 s the probe spends show in the stamp. The
// second refresh stamps 3 s + 1 s.
TEST(RefreshStatus, ReplacesTheSnapshotWholeAndStampsTheEnd) {
    Instant clock{};
    app::StatusState state;
    state.core_url = "http://127.0.0.1:7799";
    const SystemStatus first{"RTX", "NVIDIA", true, 8192.0, 1234.0, 32000.0, 1000.0};
    const SystemStatus second{"No GPU", "Unknown", false, std::nullopt, std::nullopt, 0.0, 0.0};

    // The probe takes time; the stamp is the clock after it.
    app::refresh_status(
        state,
        [&] {
            clock += 3s;
            return first;
        },
        [&] { return clock; });
    EXPECT_EQ(state.status, first);
    EXPECT_EQ(state.last_refresh, Instant{} + 3s);

    app::refresh_status(
        state, [&] { return second; }, [&] { return clock + 1s; });
    EXPECT_EQ(state.status, second) << "no field kept from the earlier snapshot";
    EXPECT_EQ(state.last_refresh, Instant{} + 4s);
    EXPECT_EQ(state.core_url, "http://127.0.0.1:7799");
}

}  // namespace
}  // namespace kv
