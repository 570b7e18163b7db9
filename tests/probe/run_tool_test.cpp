#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "platform/process.h"
#include "probe/fake_tools.h"

namespace kv::platform {
namespace {

using namespace std::chrono_literals;
using test::FakeTools;

// Long enough that only the tests passing 300ms reach a time limit.
constexpr auto kPlenty = 10s;

TEST(RunTool, CapturesStandardOutputOnlyWithArgumentsAsGiven) {
    FakeTools tools;
    // The stderr line must be absent from the result; brackets make an empty argument visible as
    // [].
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
    // In the expected text each malformed run of bytes becomes one replacement character, while
    // the valid pair in the middle passes through.
    tools.script("bytes", R"(printf 'ok \377 \303\251 \342\202 end')");
    EXPECT_EQ(run_tool("bytes", {}, kPlenty), "ok \xEF\xBF\xBD é \xEF\xBF\xBD end");
}

TEST(RunTool, ChildGetsNoInput) {
    FakeTools tools;
    // cat reads until end of input; if the child were given an open input it would wait, and the
    // call would time out and give nullopt.
    tools.script("reader", "/bin/cat; printf 'done'");
    EXPECT_EQ(run_tool("reader", {}, kPlenty), "done");
}

TEST(RunTool, LargeOutputIsReadWhole) {
    FakeTools tools;
    // A million bytes is more than a pipe buffer holds, so the tool can finish only if its output
    // is read while it runs.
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
    // The file is written by file() without execute permission and copied into bin, so it is found
    // on PATH but cannot run.
    std::filesystem::copy_file(tools.root() / "not-executable", tools.bin() / "not-executable");

    EXPECT_EQ(run_tool("exit-three", {}, kPlenty), std::nullopt);
    EXPECT_EQ(run_tool("killed", {}, kPlenty), std::nullopt);
    EXPECT_EQ(run_tool("not-executable", {}, kPlenty), std::nullopt);
    EXPECT_EQ(run_tool("no-such-tool", {}, kPlenty), std::nullopt);
    EXPECT_EQ(run_tool("", {}, kPlenty), std::nullopt);
}

// Polls up to 500 times at 10 ms, about 5 s. A failing kill(pid, 0) means the process is gone, and
// the third field of /proc/<pid>/stat is its state letter.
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

// Gives 0 if the file is missing. kill(0, 0) targets the caller's own group and succeeds, so the
// check that follows fails instead of passing by mistake.
pid_t read_pid(const std::filesystem::path& path) {
    std::ifstream in(path);
    long pid = 0;
    in >> pid;
    return static_cast<pid_t>(pid);
}

TEST(RunTool, TimeOutKillsTheToolAndWhatItStarted) {
    FakeTools tools;
    const auto pids = tools.root() / "pids";
    // The script records its own pid and the background sleep's pid, prints something, then waits;
    // the output printed before the timeout is discarded.
    tools.script("hang", "/bin/sleep 60 & printf '%s\\n' $$ $! > " +
                             test::shell_quote(pids.string()) + "; printf 'sample'; wait");
    EXPECT_EQ(run_tool("hang", {}, 300ms), std::nullopt);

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
    // Closing standard output makes the pipe reach end of file early while the process keeps
    // running. exec keeps the same pid, so the recorded pid is the sleeping process.
    tools.script("quiet", "printf '%s' $$ > " + test::shell_quote(pid_file.string()) +
                              "; printf 'early'; exec >&-; exec /bin/sleep 60");
    EXPECT_EQ(run_tool("quiet", {}, 300ms), std::nullopt);
    EXPECT_NE(::kill(read_pid(pid_file), 0), 0);
}

}  // namespace
}  // namespace kv::platform
