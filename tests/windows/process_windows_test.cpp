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

constexpr auto kLimit = 30s;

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
    EXPECT_FALSE(run_tool("kv-no-such-tool", {}, kLimit));
    EXPECT_FALSE(run_tool("kv_tool_stub", {"--exit", "1"}, kLimit));
    EXPECT_FALSE(run_tool("kv_tool_stub", {"--exit", "255"}, kLimit));
    EXPECT_FALSE(run_tool("kv \"tool", {}, kLimit));
    EXPECT_EQ(run_tool("kv_tool_stub", {"--exit", "0"}, kLimit), "");
}

TEST(RunToolWindows, ATimeLimitEndsAToolThatHangs) {
    EXPECT_FALSE(run_tool("kv_tool_stub", {"--sleep"}, 300ms));
    // The next run is not held up by the one that was ended.
    EXPECT_EQ(run_tool("kv_tool_stub", {"next"}, kLimit), "4:next\n");
}

TEST(RunToolWindows, OutputThatIsNotUtf8IsRepaired) {
    EXPECT_EQ(run_tool("kv_tool_stub", {"--raw"}, kLimit),
              "a\xEF\xBF\xBD\xEF\xBF\xBD"
              "b");
}

}  // namespace
}  // namespace kv::platform
