#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/actions.h"
#include "app/app_services.h"
#include "app/status_state.h"
#include "support/fake_tools.h"

namespace kv {
namespace {

using namespace std::chrono_literals;

TEST(SystemServices, ProgramServicesRunTheRealProbe) {
    test::FakeTools tools;  // PATH holds the stand-in nvidia-smi alone
    tools.answer("nvidia-smi",
                 {{"--query-gpu=memory.total,memory.used", "--format=csv,noheader,nounits"},
                  "8192, 1234\n"});
    tools.answer("nvidia-smi", {{"--query-gpu=name", "--format=csv,noheader"}, "RTX\n"});

    app::Actions actions;  // the program's services
    app::StatusState state;
    const Instant before = Clock::now();
    actions.refresh_status(state);
    ASSERT_TRUE(state.status);
    EXPECT_EQ(state.status->gpu_name, "RTX");
    EXPECT_EQ(state.status->vram_total_mb, 8192.0);
    EXPECT_GT(state.status->ram_total_mb, 0.0);
    EXPECT_LE(state.status->ram_used_mb, state.status->ram_total_mb);
    ASSERT_TRUE(state.last_refresh);
    EXPECT_GE(*state.last_refresh, before);
}

// The program's probe keeps one tool runner across refreshes: a tool that ran
// out of time in one refresh rests in the next instead of holding it again.
TEST(SystemServices, AToolThatRanOutOfTimeIsNotStartedAgainByTheNextRefresh) {
    test::FakeTools tools;
    tools.answer(
        "nvidia-smi",
        {{"--query-gpu=memory.total,memory.used", "--format=csv,noheader,nounits"}, "", 0, true});
    const app::StatusProbe status = app::machine_status_probe(probe::ToolBudget{300ms, 60s});
    status();
    status();
    EXPECT_EQ(tools.calls(),
              std::vector<std::string>{
                  "nvidia-smi --query-gpu=memory.total,memory.used --format=csv,noheader,nounits"});
}

}  // namespace
}  // namespace kv
