#include "probe/tool_runner.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "probe/detect_gpu.h"
#include "support/fake_tools.h"

namespace kv::probe {
namespace {

using namespace std::chrono_literals;
using test::FakeTools;

// A stand-in that notes its name in `log`, then runs `body`.
void logged_tool(FakeTools& tools, const std::string& program, const std::string& body) {
    tools.script(program, "printf '%s\\n' " + program + " >> " +
                              test::shell_quote((tools.root() / "log").string()) + "\n" + body);
}

std::vector<std::string> started(const FakeTools& tools) {
    std::vector<std::string> lines;
    std::ifstream in(tools.root() / "log");
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Hanging vendor tools cost one refresh its budget in all, not their time
// limits one after the other: what the first leaves is all the next one gets,
// and a tool is not started once nothing is left.
TEST(ToolRunner, TheToolsOfARefreshShareOneBudget) {
    FakeTools tools;
    logged_tool(tools, "nvidia-smi", "/bin/sleep 0.2; exit 9");
    logged_tool(tools, "rocm-smi", "exec /bin/sleep 60");
    logged_tool(tools, "intel_gpu_top", "exec /bin/sleep 60");
    logged_tool(tools, "lspci", "exit 1");

    ToolRunner runner(ToolBudget{1500ms, kTimedOutToolRest});
    EXPECT_EQ(detect_gpu(tools.root(), runner).detected, false);
    EXPECT_EQ(started(tools), (std::vector<std::string>{"nvidia-smi", "rocm-smi"}));
}

// A tool that ran out of time counts as failed without being started until
// its rest is over; tools that fail quickly are asked at every refresh.
TEST(ToolRunner, AToolThatRanOutOfTimeRestsBeforeItIsStartedAgain) {
    FakeTools tools;
    logged_tool(tools, "nvidia-smi", "exec /bin/sleep 60");
    logged_tool(tools, "rocm-smi", "exit 1");
    Instant now{};
    // The clock moves only by hand, so each tool gets the whole (short) budget.
    ToolRunner runner(ToolBudget{200ms, 60s}, [&] { return now; });

    const struct {
        std::chrono::seconds at;
        std::vector<std::string> started;
    } refreshes[] = {
        {0s, {"nvidia-smi", "rocm-smi"}},
        {30s, {"rocm-smi"}},
        {59s, {"rocm-smi"}},
        {60s, {"nvidia-smi", "rocm-smi"}},  // tried again, and rests again
        {61s, {"rocm-smi"}},
    };
    std::size_t seen = 0;
    for (const auto& refresh : refreshes) {
        SCOPED_TRACE(refresh.at.count());
        now = Instant{} + refresh.at;
        detect_gpu(tools.root(), runner);
        const auto all = started(tools);
        EXPECT_EQ(
            std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(seen), all.end()),
            refresh.started);
        seen = all.size();
    }
}

}  // namespace
}  // namespace kv::probe
