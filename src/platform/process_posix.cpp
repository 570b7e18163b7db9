#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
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

// Reads the pipe until end of file, the deadline or one byte past `limit`.
ReadEnd read_all(int fd, SteadyClock::time_point deadline, std::size_t limit, std::string& out) {
    char buffer[8192];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, milliseconds_until(deadline));
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return ReadEnd::Failed;
        }
        if (ready == 0) {
            if (SteadyClock::now() >= deadline) {
                return ReadEnd::TimedOut;
            }
            continue;
        }
        const ssize_t n = ::read(fd, buffer, next_read_size(limit, out.size(), sizeof buffer));
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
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
    }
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
    if (posix_spawnp(&pid, program.c_str(), setup.actions(), setup.attributes(), argv.data(),
                     environ) != 0) {
        return fail(ToolFailure::NotStarted);
    }
    write_end.reset();

    std::string output;
    const ReadEnd read = read_all(read_end.get(), deadline, limits.output_bytes, output);
    int status = 0;
    if (read != ReadEnd::Ended || !wait_exit(pid, deadline, status)) {
        kill_and_reap(pid, limits.killed_wait);
        return fail(failure_of_stopped_tool(read));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return fail(ToolFailure::Failed);
    }
    return repair_utf8(output);
}

}  // namespace kv::platform
