/*
 * Starts the program at KV_BUILD_DIR/korvendale with posix_spawn, with standard output and
 * standard error sent to files and with this process's environment, the sanitizer's leak check
 * turned off. Everything after that works through the child's process id in pid_. wait_for_window
 * polls xdotool for a visible window of that process, wait_until_idle compares the child's
 * processor ticks read from /proc, and close runs a helper that asks the window to close, then
 * reaps the child. pid_ becomes -1 whenever the child has been reaped, so the destructor only
 * kills a child that may still run. close needs the window id that only wait_for_window stores, so
 * it must come after it.
 */
#include "support/program_window.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <vector>

extern char** environ;

namespace kv::test {
namespace {

namespace fs = std::filesystem;

// An unset KV_BUILD_DIR gives "", and the program path becomes "/korvendale".
std::string build_dir() {
    const char* dir = std::getenv("KV_BUILD_DIR");
    return dir != nullptr ? dir : "";
}

// The output of a shell command, trimmed of its last line feeds.
std::string command_output(const std::string& command) {
    std::string out;
    // When popen fails, out stays empty. fgets reads at most 255 bytes at a time, so a longer line
    // comes in several pieces and is joined here.
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            out += buffer;
        }
        ::pclose(pipe);
    }
    // Only trailing line feeds go. head -n 1 leaves one id followed by one line feed.
    while (!out.empty() && out.back() == '\n') {
        out.pop_back();
    }
    return out;
}

// This process's environment for the program, with the sanitizer's leak
// check off: in a sanitizer build it cannot stop the software OpenGL
// driver's threads and fails the exit; leaks of the window are memcheck's
// part (tests/valgrind), here the program's output and exit status count.
std::vector<std::string> program_environment() {
    std::vector<std::string> entries;
    std::string asan = "ASAN_OPTIONS=detect_leaks=0";
    // An existing ASAN_OPTIONS keeps its own options, with detect_leaks=0 appended. Without one, a
    // new entry is made. Either way the environment holds exactly one ASAN_OPTIONS entry, and it
    // comes last.
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        if (text.starts_with("ASAN_OPTIONS=")) {
            asan = text + ":detect_leaks=0";
        } else {
            entries.push_back(text);
        }
    }
    entries.push_back(asan);
    return entries;
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The processor time a process has used so far, in clock ticks; -1 when it
// cannot be read.
long long cpu_ticks(pid_t pid) {
    // A process that is gone gives an empty text and -1. The name in parentheses may hold spaces
    // or ')', so the last ')' marks its end, and +2 skips ") ".
    const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t name_end = stat.rfind(')');
    if (name_end == std::string::npos || name_end + 2 > stat.size()) {
        return -1;
    }
    // After the name in parentheses: the state, then 10 fields before utime
    // and stime.
    std::istringstream fields(stat.substr(name_end + 2));
    std::string field;
    for (int i = 0; i < 11 && fields >> field; ++i) {
    }
    long long utime = 0;
    long long stime = 0;
    if (!(fields >> utime >> stime)) {
        return -1;
    }
    return utime + stime;
}

}  // namespace

ProgramWindow::ProgramWindow(const fs::path& out_file, const fs::path& err_file)
    : err_file_(err_file) {
    const std::string program = build_dir() + "/korvendale";
    const std::string out = out_file.empty() ? std::string("/dev/null") : out_file.string();
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // Both descriptors are opened in the child before it runs the program. Mode 0600 applies only
    // when the file is created.
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // envp holds pointers into environment's strings, so both must live until posix_spawn returns.
    // They do, because both are locals of this constructor.
    std::vector<std::string> environment = program_environment();
    std::vector<char*> envp;
    envp.reserve(environment.size() + 1);
    for (auto& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::string argv0 = program;
    char* argv[] = {argv0.data(), nullptr};
    pid_t pid = 0;
    // On failure pid_ stays -1: started() is false, and every wait and close returns at once.
    if (posix_spawn(&pid, program.c_str(), &files, nullptr, argv, envp.data()) == 0) {
        pid_ = pid;
    }
    posix_spawn_file_actions_destroy(&files);
}

// SIGKILL and then a blocking waitpid, so the child is reaped here and no window or zombie
// outlives the object.
ProgramWindow::~ProgramWindow() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

std::string ProgramWindow::wait_for_window(std::chrono::milliseconds limit) {
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
        // The title is matched as an anchored pattern, and the process id keeps out windows of
        // other programs. Errors are discarded, so an empty result means "not yet".
        window_ =
            command_output("xdotool search --all --onlyvisible --pid " + std::to_string(pid_) +
                           " --name '^Korvendale - AI Gateway$' 2>/dev/null | head -n 1");
        if (!window_.empty()) {
            return window_;
        }
        int status = 0;
        // With WNOHANG this returns pid_ only once the child has ended. Reaping it here means the
        // destructor does not kill a reused id.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;  // a program that ended has no window to wait for
            break;
        }
        std::this_thread::sleep_for(100ms);
    }
    return {};
}

bool ProgramWindow::wait_until_idle(std::chrono::milliseconds limit) {
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Returns false at once when there is no child or its stat cannot be read.
    long long last = pid_ > 0 ? cpu_ticks(pid_) : -1;
    while (last >= 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(250ms);
        const long long now = cpu_ticks(pid_);
        // Two equal readings 250 ms apart count as idle. For example, 812 then 812 gives true,
        // while 812 then 815 goes on with 815. A child that ends reads -1, so the loop stops with
        // false.
        if (now == last) {
            return true;
        }
        last = now;
    }
    return false;
}

bool ProgramWindow::close() {
    if (pid_ <= 0 || window_.empty()) {
        return false;
    }
    const std::string close_window = build_dir() + "/tests/valgrind/close_window";
    // A nonzero result, whether the helper failed or could not run, keeps pid_, so the destructor
    // still kills the program.
    if (std::system((close_window + " " + window_).c_str()) != 0) {
        return false;
    }
    int status = 0;
    // Waits without a limit for the program to end. pid_ becomes -1 whatever the result, because
    // the child has been reaped or cannot be waited for.
    const bool waited = ::waitpid(pid_, &status, 0) == pid_;
    pid_ = -1;
    return waited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Reads the whole file as it is at call time, also while the program still runs.
std::string ProgramWindow::error_output() const {
    return read_file(err_file_);
}

}  // namespace kv::test
