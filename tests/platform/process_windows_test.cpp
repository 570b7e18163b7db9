// run_tool on Windows: the search of PATH's absolute entries, command-line
// quoting, exit codes, the time limit, the tool's own exit and UTF-8 repair.
// The stand-in tool kv_tool_stub.exe sits beside this test, a folder the
// tests put on PATH.

// clang-format off
#include <windows.h>
// clang-format on

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/process.h"

namespace kv::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const ToolLimits kLimit{30s};

fs::path test_folder() {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return fs::path(self).parent_path();
}

// PATH set for one test, and put back afterwards.
class ScopedPath {
  public:
    explicit ScopedPath(const std::wstring& value) {
        if (const wchar_t* old = _wgetenv(L"PATH")) {
            previous_ = old;
        }
        _wputenv_s(L"PATH", value.c_str());
    }
    ~ScopedPath() { _wputenv_s(L"PATH", previous_ ? previous_->c_str() : L""); }
    ScopedPath(const ScopedPath&) = delete;
    ScopedPath& operator=(const ScopedPath&) = delete;

  private:
    std::optional<std::wstring> previous_;
};

// The stand-in's folder on PATH, as an installed tool's would be.
class RunToolWindows : public ::testing::Test {
  protected:
    ScopedPath path_{test_folder().wstring() + L";C:\\windows\\system32"};
};

std::string echoed(const std::vector<std::string>& arguments) {
    std::string lines;
    for (const std::string& argument : arguments) {
        lines += std::to_string(argument.size()) + ":" + argument + "\n";
    }
    return lines;
}

TEST_F(RunToolWindows, EveryArgumentArrivesWhole) {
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

TEST_F(RunToolWindows, FailuresGiveNothing) {
    EXPECT_EQ(run_tool("kv-no-such-tool", {}, kLimit), fail(ToolFailure::NotStarted));
    EXPECT_EQ(run_tool("kv_tool_stub", {"--exit", "1"}, kLimit), fail(ToolFailure::Failed));
    EXPECT_EQ(run_tool("kv_tool_stub", {"--exit", "255"}, kLimit), fail(ToolFailure::Failed));
    EXPECT_EQ(run_tool("kv \"tool", {}, kLimit), fail(ToolFailure::NotStarted));
    EXPECT_EQ(run_tool("kv_tool_stub", {"--exit", "0"}, kLimit), "");
}

TEST_F(RunToolWindows, ATimeLimitEndsAToolThatHangs) {
    EXPECT_EQ(run_tool("kv_tool_stub", {"--sleep"}, ToolLimits{300ms}),
              fail(ToolFailure::TimedOut));
    // No wait after the termination: the handle is closed, nothing is left.
    EXPECT_EQ(run_tool("kv_tool_stub", {"--sleep"}, ToolLimits{300ms, kToolOutputLimit, 0ms}),
              fail(ToolFailure::TimedOut));
    // The next run is not held up by the ones that were ended.
    EXPECT_EQ(run_tool("kv_tool_stub", {"next"}, kLimit), "4:next\n");
}

TEST_F(RunToolWindows, OutputPastTheLimitStopsTheTool) {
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

TEST_F(RunToolWindows, OutputThatIsNotUtf8IsRepaired) {
    EXPECT_EQ(run_tool("kv_tool_stub", {"--raw"}, kLimit),
              "a\xEF\xBF\xBD\xEF\xBF\xBD"
              "b");
}

// Neither the program's own folder nor the current folder is searched, nor a
// relative entry of PATH: only the absolute entries.
TEST_F(RunToolWindows, OnlyAbsoluteEntriesOfThePathAreSearched) {
    const fs::path scratch =
        fs::temp_directory_path() / (L"kv-planted-" + std::to_wstring(std::random_device()()));
    fs::create_directories(scratch / L"sub");
    fs::copy_file(test_folder() / L"kv_tool_stub.exe", scratch / L"kv_planted.exe");
    fs::copy_file(test_folder() / L"kv_tool_stub.exe", scratch / L"sub" / L"kv_planted.exe");
    const fs::path previous = fs::current_path();
    fs::current_path(scratch);
    {
        // kv_tool_stub.exe beside this test program, where CreateProcessW
        // would look first for a bare name.
        const ScopedPath system_only(L"C:\\windows\\system32");
        EXPECT_EQ(run_tool("kv_tool_stub", {"x"}, kLimit), fail(ToolFailure::NotStarted));
        for (const wchar_t* relative : {L".;C:\\windows", L"sub", L";C:\\windows", L".\\sub"}) {
            const ScopedPath path(relative);
            EXPECT_EQ(run_tool("kv_planted", {"x"}, kLimit), fail(ToolFailure::NotStarted));
        }
        const ScopedPath absolute(L".;\"" + (scratch / L"sub").wstring() + L"\"");
        EXPECT_EQ(run_tool("kv_planted", {"x"}, kLimit), "1:x\n");
    }
    fs::current_path(previous);
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
}

// A tool that exits with its answer while something it started still holds
// its output open: the run ends with the tool's exit and its output, and
// what it left running is ended with it.
TEST_F(RunToolWindows, TheToolsExitEndsTheRunAndWhatItLeftRunning) {
    const auto output = run_tool("kv_tool_stub", {"--leave-child"}, ToolLimits{20s});
    ASSERT_TRUE(output) << "counted as " << static_cast<int>(output.error());
    unsigned long child = 0;
    ASSERT_EQ(std::sscanf(output->c_str(), "child %lu", &child), 1) << *output;
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, child);
    if (process != nullptr) {
        EXPECT_EQ(WaitForSingleObject(process, 10000), WAIT_OBJECT_0) << "still running";
        CloseHandle(process);
    }
}

}  // namespace
}  // namespace kv::platform
