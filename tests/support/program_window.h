#pragma once
// The real program started as a user starts it, on the test session's
// display, and its window found by the program's process id (other tests may
// show a window of the same title meanwhile). Standard output and standard
// error go to files for the test to read. A program still running when the
// object goes (a failed assertion) is killed, so no window outlives its test.
// POSIX: posix_spawn, xdotool on the X display.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace kv::test {

class ProgramWindow {
  public:
    // Starts KV_BUILD_DIR/korvendale; out_file empty sends standard output
    // to /dev/null.
    ProgramWindow(const std::filesystem::path& out_file, const std::filesystem::path& err_file);
    ~ProgramWindow();
    ProgramWindow(const ProgramWindow&) = delete;
    ProgramWindow& operator=(const ProgramWindow&) = delete;

    bool started() const { return pid_ > 0; }
    // Waits for the program's visible window, its X window id; empty when
    // none showed in the time or the program ended first.
    std::string wait_for_window(std::chrono::milliseconds limit = std::chrono::seconds(30));
    // Waits until the program has drawn its first frames and waits for
    // input (no processor time used for a quarter of a second): a click that
    // comes while it still loads its fonts, or on a window's first frame, is
    // lost, and how long that takes depends on the machine's load. False
    // when it was still busy after the limit.
    bool wait_until_idle(std::chrono::milliseconds limit = std::chrono::seconds(30));
    // Asks the window to close as a window manager does (WM_DELETE_WINDOW)
    // and waits for the program: true when it ended with exit code 0.
    bool close();
    std::string error_output() const;

  private:
    std::filesystem::path err_file_;
    std::string window_;
    pid_t pid_ = -1;
};

}  // namespace kv::test
