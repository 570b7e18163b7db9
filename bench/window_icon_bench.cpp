// Prints what giving the window its icon costs at start (X11): one call of
// kv::ui::set_window_icon, which hands GLFW the images built into the program
// (no decoding), and GLFW sends them to the X server as _NET_WM_ICON. Wall and
// CPU time per call, median of the rounds, with a round trip to the server
// after each call so that the server's part is counted too.
//
//   bench_window_icon [rounds]      (inside a display: scripts/test-session.sh)

#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "bench_timing.h"
#include "ui/window_icon.h"
#include "ui/window_icon_images.h"

namespace {

using kv::bench::median;

using Milliseconds = std::chrono::duration<double, std::milli>;

double cpu_ms() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    if (glfwInit() == GLFW_FALSE) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
    GLFWwindow* window = glfwCreateWindow(320, 200, "icon bench", nullptr, nullptr);
    if (window == nullptr) {
        std::fprintf(stderr, "no window\n");
        return 1;
    }
    std::size_t bytes = 0;
    for (const kv::ui::IconImage& image : kv::ui::window_icon_images()) {
        bytes += static_cast<std::size_t>(image.size) * image.size * 4;
    }
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu_start = cpu_ms();
        kv::ui::set_window_icon(window);
        int width = 0;
        int height = 0;
        glfwGetWindowSize(window, &width, &height);  // a round trip: the server has it
        cpu.push_back(cpu_ms() - cpu_start);
        wall.push_back(Milliseconds(std::chrono::steady_clock::now() - start).count());
    }
    std::printf(
        "window icon: %zu images, %zu bytes of RGBA built in; per call, median of %d: "
        "%.3f ms wall, %.3f ms CPU\n",
        kv::ui::window_icon_images().size(), bytes, rounds, median(wall), median(cpu));
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
