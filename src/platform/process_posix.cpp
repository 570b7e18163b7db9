// Tools are looked up in the absolute entries of PATH only and started by
// their full path, each in a process group of its own. The run ends with the
// tool's own exit: whatever it started and left behind (holding its output,
// say) is ended with it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>

#include "platform/process.h"
#include "platform/reap_posix.h"
#include "platform/tool_read.h"
#include "platform/utf8.h"

extern char** environ;

namespace kv::platform {
namespace {

using SteadyClock = std::chrono::steady_clock;

class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    void reset() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = -1;
    }

  private:
    int fd_;
};

class SpawnSetup {
  public:
    SpawnSetup() {
        actions_ok_ = posix_spawn_file_actions_init(&actions_) == 0;
        attributes_ok_ = posix_spawnattr_init(&attributes_) == 0;
    }
    ~SpawnSetup() {
        if (actions_ok_) {
            posix_spawn_file_actions_destroy(&actions_);
        }
        if (attributes_ok_) {
            posix_spawnattr_destroy(&attributes_);
        }
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    bool ok() const { return actions_ok_ && attributes_ok_; }
    posix_spawn_file_actions_t* actions() { return &actions_; }
    posix_spawnattr_t* attributes() { return &attributes_; }

  private:
    posix_spawn_file_actions_t actions_{};
    posix_spawnattr_t attributes_{};
    bool actions_ok_ = false;
    bool attributes_ok_ = false;
};

int milliseconds_until(SteadyClock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, 60'000));
}

// True once the child `pid` has ended; it stays to be collected, so that
// its process group cannot be taken by another process meanwhile.
bool has_exited(pid_t pid) {
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
        if (errno != EINTR) {
            return true;  // nothing left to wait for
        }
    }
    return info.si_pid == pid;
}

// A descriptor that becomes readable when the child ends, or -1 where the
// system has none; the read then looks for the exit every few milliseconds.
int exit_descriptor(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}
constexpr int kExitLookMs = 10;

// Appends one read of the pipe to `out`; nullopt while the reading goes on.
std::optional<ReadEnd> read_once(int fd, std::size_t limit, std::string& out) {
    char buffer[8192];
    const ssize_t n = ::read(fd, buffer, next_read_size(limit, out.size(), sizeof buffer));
    if (n < 0) {
        if (errno == EINTR || errno == EAGAIN) {
            return std::nullopt;
        }
        return ReadEnd::Failed;
    }
    if (n == 0) {
        return ReadEnd::Ended;
    }
    out.append(buffer, static_cast<std::size_t>(n));
    if (out.size() > limit) {
        return ReadEnd::TooLong;
    }
    return std::nullopt;
}

// Takes what the pipe holds now, without waiting for more: Exited, or how
// the reading ended otherwise.
ReadEnd drain(int fd, std::size_t limit, std::string& out) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        return ReadEnd::Failed;
    }
    for (;;) {
        errno = 0;
        if (const auto end = read_once(fd, limit, out)) {
            return *end == ReadEnd::Ended ? ReadEnd::Exited : *end;
        }
        if (errno == EAGAIN) {
            return ReadEnd::Exited;
        }
    }
}

// Reads the tool's output until end of file, the tool's exit (then what the
// pipe holds is taken), the deadline or one byte past `limit`.
ReadEnd read_all(int fd, pid_t pid, SteadyClock::time_point deadline, std::size_t limit,
                 std::string& out) {
    const Fd exit_fd(exit_descriptor(pid));
    for (;;) {
        pollfd watched[2] = {{fd, POLLIN, 0}, {exit_fd.get(), POLLIN, 0}};
        const bool watching_exit = exit_fd.get() >= 0;
        int wait = milliseconds_until(deadline);
        if (!watching_exit) {
            wait = std::min(wait, kExitLookMs);
        }
        const int ready = ::poll(watched, watching_exit ? 2 : 1, wait);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return ReadEnd::Failed;
        }
        if (watched[0].revents != 0) {
            if (const auto end = read_once(fd, limit, out)) {
                return *end;
            }
        }
        if (has_exited(pid)) {
            return drain(fd, limit, out);
        }
        if (SteadyClock::now() >= deadline) {
            return ReadEnd::TimedOut;
        }
    }
}

// Polls until the child has ended (without collecting it) or the deadline
// passes; false when the deadline came first.
bool wait_until_exited(pid_t pid, SteadyClock::time_point deadline) {
    auto pause = std::chrono::milliseconds(1);
    while (!has_exited(pid)) {
        if (SteadyClock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
    return true;
}

// Ends what the tool started and left running, in its process group, and
// collects the tool's exit status; nothing when it cannot be collected. The
// tool has ended but is not yet collected, so the group's number is still
// its own.
std::optional<int> end_group_and_collect(pid_t pid) {
    ::kill(-pid, SIGKILL);
    int status = 0;
    for (;;) {
        if (::waitpid(pid, &status, 0) == pid) {
            return status;
        }
        if (errno != EINTR) {
            return std::nullopt;
        }
    }
}

// The tool's file: the first executable regular file of that name in the
// absolute entries of PATH (the system's default search path when PATH is
// unset). Empty and relative entries stand for the current folder or one
// under it, which may hold anything: they are passed over, as is a name with
// a slash.
std::optional<std::string> find_program(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos) {
        return std::nullopt;
    }
    std::string search;
    if (const char* path = std::getenv("PATH")) {
        search = path;
    } else {
        search.resize(::confstr(_CS_PATH, nullptr, 0));
        if (!search.empty()) {
            ::confstr(_CS_PATH, search.data(), search.size());
            search.pop_back();  // the terminating zero
        }
    }
    std::string_view rest = search;
    for (;;) {
        const std::size_t colon = rest.find(':');
        const std::string_view entry = rest.substr(0, colon);
        if (!entry.empty() && entry.front() == '/') {
            std::string candidate(entry);
            candidate += '/';
            candidate += name;
            struct stat status {};
            if (::stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
                ::faccessat(AT_FDCWD, candidate.c_str(), X_OK, AT_EACCESS) == 0) {
                return candidate;
            }
        }
        if (colon == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

// Polls for the exit until the deadline. False when it passes first; the
// child is then still running.
bool wait_exit(pid_t pid, SteadyClock::time_point deadline, int& status) {
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            return true;
        }
        if (done < 0 && errno != EINTR) {
            return false;
        }
        if (SteadyClock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
}

// Kills the tool and anything it started (its own process group), then
// collects its exit within `wait`, or later in the background.
void kill_and_reap(pid_t pid, std::chrono::milliseconds wait) {
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    int status = 0;
    reap_child(pid, wait, status);
}

}  // namespace

bool reap_child(pid_t pid, std::chrono::milliseconds wait, int& status) {
    if (wait_exit(pid, SteadyClock::now() + wait, status)) {
        return true;
    }
    try {
        std::thread([pid] {
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the child stays a zombie until the program ends.
    }
    return false;
}

Result<std::string, ToolFailure> run_tool(const std::string& program,
                                          const std::vector<std::string>& arguments,
                                          const ToolLimits& limits) {
    const auto deadline = SteadyClock::now() + limits.time;
    const auto file = find_program(program);
    if (!file) {
        return fail(ToolFailure::NotStarted);
    }

    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return fail(ToolFailure::NotStarted);
    }
    Fd read_end(ends[0]);
    Fd write_end(ends[1]);

    SpawnSetup setup;
    if (!setup.ok()) {
        return fail(ToolFailure::NotStarted);
    }
    // Standard output into the pipe, no input, standard error discarded.
    if (posix_spawn_file_actions_adddup2(setup.actions(), write_end.get(), STDOUT_FILENO) != 0 ||
        posix_spawn_file_actions_addopen(setup.actions(), STDIN_FILENO, "/dev/null", O_RDONLY, 0) !=
            0 ||
        posix_spawn_file_actions_addopen(setup.actions(), STDERR_FILENO, "/dev/null", O_WRONLY,
                                         0) != 0) {
        return fail(ToolFailure::NotStarted);
    }
    // A process group of its own, so that a time-out kills what the tool
    // started as well; default signal handling and no blocked signals.
    sigset_t no_signals;
    sigemptyset(&no_signals);
    sigset_t default_signals;
    sigemptyset(&default_signals);
    sigaddset(&default_signals, SIGPIPE);
    if (posix_spawnattr_setflags(setup.attributes(), POSIX_SPAWN_SETPGROUP |
                                                         POSIX_SPAWN_SETSIGMASK |
                                                         POSIX_SPAWN_SETSIGDEF) != 0 ||
        posix_spawnattr_setpgroup(setup.attributes(), 0) != 0 ||
        posix_spawnattr_setsigmask(setup.attributes(), &no_signals) != 0 ||
        posix_spawnattr_setsigdefault(setup.attributes(), &default_signals) != 0) {
        return fail(ToolFailure::NotStarted);
    }

    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    pid_t pid = 0;
    if (posix_spawn(&pid, file->c_str(), setup.actions(), setup.attributes(), argv.data(),
                    environ) != 0) {
        return fail(ToolFailure::NotStarted);
    }
    write_end.reset();

    std::string output;
    const ReadEnd read = read_all(read_end.get(), pid, deadline, limits.output_bytes, output);
    const bool ended =
        read == ReadEnd::Exited || (read == ReadEnd::Ended && wait_until_exited(pid, deadline));
    if (!ended) {
        kill_and_reap(pid, limits.killed_wait);
        return fail(failure_of_stopped_tool(read));
    }
    const auto status = end_group_and_collect(pid);
    if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
        return fail(ToolFailure::Failed);
    }
    return repair_utf8(output);
}

}  // namespace kv::platform
