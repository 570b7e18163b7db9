// The default browser through xdg-open, the desktop's opener for web
// addresses. It is started by name through the search path with the address
// as its one argument (no shell), and not waited for: a thread of its own
// waits for it, so that no finished child is left behind as a zombie.
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <thread>

#include "platform/browser.h"

extern char** environ;

namespace kv::platform {

void open_in_browser(const std::string& url) {
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // A launcher that cannot be started (none on the path) is not reported.
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        return;
    }
    try {
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the opener is left to finish unobserved.
    }
}

}  // namespace kv::platform
