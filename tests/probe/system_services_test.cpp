#include <gtest/gtest.h>

#include "app/app_services.h"
#include "app/status_state.h"
#include "probe/fake_tools.h"

namespace kv {
namespace {

TEST(SystemServices, ProgramServicesRunTheRealProbe) {
    test::FakeTools tools;  // PATH holds the stand-in nvidia-smi alone
    tools.answer("nvidia-smi",
                 {{"--query-gpu=memory.total,memory.used", "--format=csv,noheader,nounits"},
                  "8192, 1234\n"});
    tools.answer("nvidia-smi", {{"--query-gpu=name", "--format=csv,noheader"}, "RTX\n"});

    const app::AppServices services = app::AppServices::system();
    ASSERT_TRUE(services.refresh_status);
    app::StatusState state;
    const Instant before = Clock::now();
    services.refresh_status(state);
    ASSERT_TRUE(state.status);
    EXPECT_EQ(state.status->gpu_name, "RTX");
    // The total is the first field of the answer "8192, 1234".
    EXPECT_EQ(state.status->vram_total_mb, 8192.0);
    EXPECT_GT(state.status->ram_total_mb, 0.0);
    EXPECT_LE(state.status->ram_used_mb, state.status->ram_total_mb);
    ASSERT_TRUE(state.last_refresh);
    EXPECT_GE(*state.last_refresh, before);
}

}  // namespace
}  // namespace kv
