// enable_console_colors against a real console (Wine's): virtual-terminal
// processing is on afterwards, so the console acts on the log's ANSI codes;
// with standard output in a pipe, as the tests run, nothing fails.

// clang-format off
#include <windows.h>
// clang-format on

#include <gtest/gtest.h>

#include "platform/console.h"

namespace kv::platform {
namespace {

class StandardOutput {
  public:
    explicit StandardOutput(HANDLE replacement) : saved_(GetStdHandle(STD_OUTPUT_HANDLE)) {
        SetStdHandle(STD_OUTPUT_HANDLE, replacement);
    }
    ~StandardOutput() { SetStdHandle(STD_OUTPUT_HANDLE, saved_); }
    StandardOutput(const StandardOutput&) = delete;
    StandardOutput& operator=(const StandardOutput&) = delete;

  private:
    HANDLE saved_;
};

TEST(ConsoleWindows, TurnsOnVirtualTerminalProcessing) {
    // A console of the test's own: it runs with its output in a pipe.
    FreeConsole();
    ASSERT_TRUE(AllocConsole());
    const HANDLE console =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(console, INVALID_HANDLE_VALUE);
    DWORD mode = 0;
    ASSERT_TRUE(GetConsoleMode(console, &mode));
    ASSERT_TRUE(SetConsoleMode(console, mode & ~DWORD{ENABLE_VIRTUAL_TERMINAL_PROCESSING}));
    {
        StandardOutput output(console);
        enable_console_colors();
    }
    ASSERT_TRUE(GetConsoleMode(console, &mode));
    EXPECT_NE(mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING, 0u);
    CloseHandle(console);
}

TEST(ConsoleWindows, OutputThatIsNoConsoleIsLeftAlone) {
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    ASSERT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 0));
    {
        StandardOutput output(write_end);
        enable_console_colors();  // nothing to do, nothing fails
    }
    DWORD mode = 0;
    EXPECT_FALSE(GetConsoleMode(write_end, &mode));
    CloseHandle(read_end);
    CloseHandle(write_end);
}

}  // namespace
}  // namespace kv::platform
