// run_tool on Windows: CreateProcessW through the search path, command-line
// quoting, exit codes, the time limit and UTF-8 repair. The stand-in tool
// kv_tool_stub.exe sits beside this test, where the search starts.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/process.h"

namespace kv::platform {
namespace {

using namespace std::chrono_literals;

const ToolLimits kLimit{30s};

std::string echoed(const std::vector<std::string>& arguments) {
    std::string lines;
    for (const std::string& argument : arguments) {
        lines += std::to_string(argument.size()) + ":" + argument + "\n";
    }
    return lines;
}

TEST(RunToolWindows, EveryArgumentArrivesWhole) {
    const std::vector<std::vector<std::string>> cases = {
        {"plain"},
        {"two words", "tab\there"},
        {""},
        {"say \"hi\"", "\"", "\"\""},
        {"C:\\dir\\", "C:\\dir with space\\", "back\\\\\"quote"},
        {"\\\\server\\share", "trailing\\\\"},
        {"--query-gpu=name,memory.total", "--format=csv,noheader,nounits"},
        {"ünïcødé ✅", "日本語"},
        {"a", "", "b"},
    };
    for (const auto& arguments : cases) {
        const auto output = run_tool("kv_tool_stub", arguments, kLimit);
        ASSERT_TRUE(output.has_value()) << echoed(arguments);
        EXPECT_EQ(*output, echoed(arguments));
    }
}

TEST(RunToolWindows, FailuresGiveNothing) {
    EXPECT_EQ(run_tool("kv-no-such-tool", {}, kLimit), fail(ToolFailure::NotStarted));
    EXPECT_EQ(run_tool("kv_tool_stub", {"--exit", "1"}, kLimit), fail(ToolFailure::Failed));
    EXPECT_EQ(run_tool("kv_tool_stub", {"--exit", "255"}, kLimit), fail(ToolFailure::Failed));
    EXPECT_EQ(run_tool("kv \"tool", {}, kLimit), fail(ToolFailure::NotStarted));
    EXPECT_EQ(run_tool("kv_tool_stub", {"--exit", "0"}, kLimit), "");
}

TEST(RunToolWindows, ATimeLimitEndsAToolThatHangs) {
    EXPECT_EQ(run_tool("kv_tool_stub", {"--sleep"}, ToolLimits{300ms}),
              fail(ToolFailure::TimedOut));
    // No wait after the termination: the handle is closed, nothing is left.
    EXPECT_EQ(run_tool("kv_tool_stub", {"--sleep"}, ToolLimits{300ms, kToolOutputLimit, 0ms}),
              fail(ToolFailure::TimedOut));
    // The next run is not held up by the ones that were ended.
    EXPECT_EQ(run_tool("kv_tool_stub", {"next"}, kLimit), "4:next\n");
}

TEST(RunToolWindows, OutputPastTheLimitStopsTheTool) {
    constexpr std::size_t kLimit64k = 64 * 1024;
    const ToolLimits limits{30s, kLimit64k, kKilledToolWait};
    const auto exact = run_tool("kv_tool_stub", {"--print", "65536"}, limits);
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->size(), kLimit64k);
    EXPECT_EQ(run_tool("kv_tool_stub", {"--print", "65537"}, limits),
              fail(ToolFailure::OutputTooLong));
    // A tool that never stops printing is stopped at the limit, long before
    // its time is up.
    EXPECT_EQ(run_tool("kv_tool_stub", {"--print", "forever"}, limits),
              fail(ToolFailure::OutputTooLong));
}

TEST(RunToolWindows, OutputThatIsNotUtf8IsRepaired) {
    EXPECT_EQ(run_tool("kv_tool_stub", {"--raw"}, kLimit),
              "a\xEF\xBF\xBD\xEF\xBF\xBD"
              "b");
}

}  // namespace
}  // namespace kv::platform
