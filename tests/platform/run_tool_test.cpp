#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "platform/process.h"
#include "platform/reap_posix.h"
#include "support/fake_tools.h"

namespace kv::platform {
namespace {

using namespace std::chrono_literals;
using test::FakeTools;

extern "C" char** environ;

const ToolLimits kPlenty{10s};

ToolLimits limit_time(std::chrono::milliseconds time) {
    return ToolLimits{time, kToolOutputLimit, kKilledToolWait};
}

TEST(RunTool, CapturesStandardOutputOnlyWithArgumentsAsGiven) {
    FakeTools tools;
    tools.script("show-args", R"(printf 'to stderr\n' >&2
for a in "$@"; do printf '[%s]\n' "$a"; done)");
    // No shell sees the arguments: quotes, globs, variables and separators
    // arrive unchanged.
    const auto output =
        run_tool("show-args", {"a b", "'q'", "\"d\"", "$HOME", "*", "x;y", "", "é"}, kPlenty);
    ASSERT_TRUE(output);
    EXPECT_EQ(*output, "[a b]\n['q']\n[\"d\"]\n[$HOME]\n[*]\n[x;y]\n[]\n[é]\n");
}

TEST(RunTool, InvalidUtf8BecomesReplacementCharacters) {
    FakeTools tools;
    tools.script("bytes", R"(printf 'ok \377 \303\251 \342\202 end')");
    EXPECT_EQ(run_tool("bytes", {}, kPlenty), "ok \xEF\xBF\xBD é \xEF\xBF\xBD end");
}

TEST(RunTool, ChildGetsNoInput) {
    FakeTools tools;
    tools.script("reader", "/bin/cat; printf 'done'");
    EXPECT_EQ(run_tool("reader", {}, kPlenty), "done");
}

TEST(RunTool, LargeOutputIsReadWhole) {
    FakeTools tools;
    tools.script("big", "/usr/bin/head -c 1000000 /dev/zero | /usr/bin/tr '\\0' x");
    const auto output = run_tool("big", {}, kPlenty);
    ASSERT_TRUE(output);
    EXPECT_EQ(*output, std::string(1'000'000, 'x'));
}

TEST(RunTool, FailuresGiveNothing) {
    FakeTools tools;
    tools.script("exit-three", "printf 'partial'; exit 3");
    tools.script("killed", "printf 'partial'; kill -9 $$");
    tools.file("not-executable", "#!/bin/sh\nprintf x\n");
    std::filesystem::copy_file(tools.root() / "not-executable", tools.bin() / "not-executable");

    EXPECT_EQ(run_tool("exit-three", {}, kPlenty), fail(ToolFailure::Failed));
    EXPECT_EQ(run_tool("killed", {}, kPlenty), fail(ToolFailure::Failed));
    EXPECT_EQ(run_tool("not-executable", {}, kPlenty), fail(ToolFailure::NotStarted));
    EXPECT_EQ(run_tool("no-such-tool", {}, kPlenty), fail(ToolFailure::NotStarted));
    EXPECT_EQ(run_tool("", {}, kPlenty), fail(ToolFailure::NotStarted));
}

bool gone_or_zombie(pid_t pid) {
    // Killed processes are reaped by their parent, which for an orphan may
    // take a moment; a zombie already holds no resources.
    for (int i = 0; i < 500; ++i) {
        if (::kill(pid, 0) != 0) {
            return true;
        }
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string pid_field, name, state;
        if (stat >> pid_field >> name >> state && state == "Z") {
            return true;
        }
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

pid_t read_pid(const std::filesystem::path& path) {
    std::ifstream in(path);
    long pid = 0;
    in >> pid;
    return static_cast<pid_t>(pid);
}

TEST(RunTool, TimeOutKillsTheToolAndWhatItStarted) {
    FakeTools tools;
    const auto pids = tools.root() / "pids";
    tools.script("hang", "/bin/sleep 60 & printf '%s\\n' $$ $! > " +
                             test::shell_quote(pids.string()) + "; printf 'sample'; wait");
    EXPECT_EQ(run_tool("hang", {}, limit_time(300ms)), fail(ToolFailure::TimedOut));

    std::ifstream in(pids);
    long tool = 0, child = 0;
    in >> tool >> child;
    ASSERT_GT(tool, 0);
    ASSERT_GT(child, 0);
    // The tool itself has been reaped by run_tool: no such process is left.
    EXPECT_NE(::kill(static_cast<pid_t>(tool), 0), 0);
    EXPECT_TRUE(gone_or_zombie(static_cast<pid_t>(child)));
}

TEST(RunTool, ClosedOutputButStillRunningTimesOut) {
    FakeTools tools;
    const auto pid_file = tools.root() / "pid";
    tools.script("quiet", "printf '%s' $$ > " + test::shell_quote(pid_file.string()) +
                              "; printf 'early'; exec >&-; exec /bin/sleep 60");
    EXPECT_EQ(run_tool("quiet", {}, limit_time(300ms)), fail(ToolFailure::TimedOut));
    EXPECT_NE(::kill(read_pid(pid_file), 0), 0);
}

TEST(RunTool, OutputPastTheLimitStopsTheTool) {
    FakeTools tools;
    constexpr std::size_t kLimit = 64 * 1024;
    const auto pid_file = tools.root() / "pid";
    tools.script("exact", "/usr/bin/head -c 65536 /dev/zero | /usr/bin/tr '\\0' x");
    tools.script("one-more", "/usr/bin/head -c 65537 /dev/zero | /usr/bin/tr '\\0' x");
    // Prints for ever, slowly enough that the time limit would end it first.
    tools.script("endless", "printf '%s' $$ > " + test::shell_quote(pid_file.string()) +
                                "; while :; do printf '%01000d\\n' 0; done");
    const ToolLimits limits{30s, kLimit, kKilledToolWait};

    const auto exact = run_tool("exact", {}, limits);
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->size(), kLimit);
    EXPECT_EQ(run_tool("one-more", {}, limits), fail(ToolFailure::OutputTooLong));
    EXPECT_EQ(run_tool("endless", {}, limits), fail(ToolFailure::OutputTooLong));
    EXPECT_NE(::kill(read_pid(pid_file), 0), 0) << "stopped and reaped";
}

// A child that a kill does not end at once (one stuck in the kernel, say) is
// waited for only as long as asked, and collected later in the background.
TEST(RunTool, AChildThatOutlivesTheWaitIsCollectedLater) {
    const char* argv[] = {"sleep", "60", nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawnp(&pid, "/bin/sleep", nullptr, nullptr, const_cast<char**>(argv), environ),
              0);
    int status = 0;
    EXPECT_FALSE(reap_child(pid, 20ms, status)) << "still running: the wait ends";
    ::kill(pid, SIGKILL);
    // Collected by the background reaper: not even a zombie is left, so the
    // pid no longer answers a signal.
    bool gone = false;
    for (int i = 0; i < 500 && !gone; ++i) {
        gone = ::kill(pid, 0) != 0;
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(gone);
}

TEST(RunTool, AToolKilledAtItsTimeLimitIsNeverLeftAZombie) {
    FakeTools tools;
    const auto pid_file = tools.root() / "pid";
    tools.script("hang", "printf '%s' $$ > " + test::shell_quote(pid_file.string()) +
                             "; exec /bin/sleep 60");
    // No wait at all after the kill: the exit is collected in the background.
    const ToolLimits no_wait{200ms, kToolOutputLimit, 0ms};
    EXPECT_EQ(run_tool("hang", {}, no_wait), fail(ToolFailure::TimedOut));
    const pid_t pid = read_pid(pid_file);
    ASSERT_GT(pid, 0);
    bool gone = false;
    for (int i = 0; i < 500 && !gone; ++i) {
        gone = ::kill(pid, 0) != 0;
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(gone);
}

// An empty or relative entry of PATH stands for the current folder or one
// under it, which anyone may have filled (a shared or downloaded folder):
// only the absolute entries are searched.
TEST(RunTool, OnlyAbsoluteEntriesOfTheSearchPathAreSearched) {
    FakeTools tools;
    const std::filesystem::path cwd = tools.root() / "cwd";
    test::write_file(cwd / "nvidia-smi", "#!/bin/sh\nprintf planted\n", true);
    test::write_file(cwd / "sub" / "nvidia-smi", "#!/bin/sh\nprintf planted\n", true);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(cwd);
    const std::string bin = tools.bin().string();
    const std::string paths[] = {bin + ":",  ":" + bin,    bin + "::/usr/bin",
                                 ".:" + bin, "sub:" + bin, "./sub:" + bin};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const test::ScopedEnv search("PATH", path);
        EXPECT_EQ(run_tool("nvidia-smi", {}, kPlenty), fail(ToolFailure::NotStarted));
        tools.script("nvidia-smi", "printf real");
        EXPECT_EQ(run_tool("nvidia-smi", {}, kPlenty), "real");
        std::filesystem::remove(tools.bin() / "nvidia-smi");
    }
    std::filesystem::current_path(previous);
}

// A tool that exits with its answer while something it started still holds
// its output open: the run ends with the tool's exit and its output, and
// what it left running is ended with it.
TEST(RunTool, TheToolsExitEndsTheRunAndWhatItLeftRunning) {
    FakeTools tools;
    const auto pid_file = tools.root() / "pid";
    const std::string leave_a_child =
        "/bin/sleep 60 & printf '%s' $! > " + test::shell_quote(pid_file.string()) + "; ";
    tools.script("answers",
                 leave_a_child + "/usr/bin/head -c 100000 /dev/zero | /usr/bin/tr '\\0' x; exit 0");
    tools.script("fails", leave_a_child + "printf 'partial'; exit 3");
    const ToolLimits limits = limit_time(20s);

    const auto answer = run_tool("answers", {}, limits);
    ASSERT_TRUE(answer) << "counted as " << static_cast<int>(answer.error());
    EXPECT_EQ(*answer, std::string(100'000, 'x'));
    EXPECT_TRUE(gone_or_zombie(read_pid(pid_file)));

    EXPECT_EQ(run_tool("fails", {}, limits), fail(ToolFailure::Failed));
    EXPECT_TRUE(gone_or_zombie(read_pid(pid_file)));
}

}  // namespace
}  // namespace kv::platform
