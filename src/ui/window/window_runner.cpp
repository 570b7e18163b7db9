#include "ui/window/window_runner.h"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>

#include "app/app_services.h"
#include "platform/native_window.h"
#include "ui/frame.h"
#include "ui/frame_runner.h"
#include "ui/window/glfw_backend.h"
#include "ui/window/window_events.h"
#include "ui/window/window_wait.h"
#include "ui/window_icon.h"

namespace kv::ui {
namespace {

// Dear ImGui settles over a few frames after each input (a new window is
// hidden in its first frame), so every event is followed by this many frames.
constexpr int kFramesPerEvent = 3;
// While a text field has the keyboard the caret blinks at this pace.
constexpr double kCaretBlinkSeconds = 0.5;
// A wake of the application's own is slept to a moment past its instant,
// so that the frame after it finds it due.
constexpr double kWakeSlackSeconds = 0.002;

std::string glfw_error_text() {
    const char* description = nullptr;
    glfwGetError(&description);
    return description != nullptr ? description : "unknown GLFW error";
}

float window_scale(GLFWwindow* window) {
    float x = 1.0f;
    float y = 1.0f;
    glfwGetWindowContentScale(window, &x, &y);
    return display_scale(x, y);
}

Extent window_pixels(GLFWwindow* window) {
    Extent size;
    glfwGetWindowSize(window, &size.width, &size.height);
    return size;
}

// Sizes the window to `points` at `scale` unless the window system already
// did (GLFW's scale-to-monitor hint), and sets the minimum size for the scale.
void fit_window(GLFWwindow* window, Extent points, Extent min_points, float scale) {
    const Extent wanted = to_pixels(points, scale);
    if (needs_resize(window_pixels(window), wanted)) {
        glfwSetWindowSize(window, wanted.width, wanted.height);
    }
    const Extent minimum = to_pixels(min_points, scale);
    glfwSetWindowSizeLimits(window, minimum.width, minimum.height, GLFW_DONT_CARE, GLFW_DONT_CARE);
}

// Sleeps until the window system has an event, or until the application's
// next wake (`wake`, on its clock, read as `now`), or while a text field has
// the keyboard until the caret's next blink; with neither, for as long as no
// event comes.
void wait_for_events(std::optional<Instant> wake, Instant now, bool caret) {
    std::optional<double> timeout;
    if (caret) {
        timeout = kCaretBlinkSeconds;
    }
    if (wake) {
        const double until = std::chrono::duration<double>(*wake - now).count() + kWakeSlackSeconds;
        timeout = std::min(timeout.value_or(until), until);
    }
    if (!timeout) {
        glfwWaitEvents();
    } else if (*timeout <= 0.0) {
        glfwPollEvents();
    } else {
        glfwWaitEventsTimeout(*timeout);
    }
}

struct GlfwSession {
    GlfwSession() = default;
    GlfwSession(const GlfwSession&) = delete;
    GlfwSession& operator=(const GlfwSession&) = delete;
    ~GlfwSession() { glfwTerminate(); }
};

struct Window {
    GLFWwindow* handle;
    explicit Window(GLFWwindow* created) : handle(created) {}
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window() { glfwDestroyWindow(handle); }
};

// The frames of an open window until it is closed.
void run_frames(GLFWwindow* window, const WindowSpec& spec, const AppFactory& make_app) {
    float scale = window_scale(window);
    fit_window(window, spec.size, spec.min_size, scale);
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);

    GlfwBackend backend(window);
    FrameRunner runner(backend, scale, FontChoice::Program);
    WindowEvents events(window, scale);
    WindowWait wait(window, events);

    const std::unique_ptr<app::GatewayApp> app = make_app();
    app->actions.executor().set_waiter(&wait);
    // Notifications of the application draw the eye to this window (made on
    // this thread, which owns it).
    app->actions.services().notify = app::desktop_notifications(platform::native_window(window));
    const FrameSteps steps{[&app] { app->update(); }, [&app] { draw_frame(*app); }};

    // The window's size in points as of the last frame drawn.
    Extent points = spec.size;
    int frames_left = kFramesPerEvent;
    while (glfwWindowShouldClose(window) == GLFW_FALSE) {
        if (frames_left == 0) {
            wait_for_events(app->next_wake(), app->actions.now(), ImGui::GetIO().WantTextInput);
            frames_left = kFramesPerEvent;
        } else {
            // Input that arrives while the settling frames are drawn (a press
            // and its release in quick succession, say) starts the count
            // again, so the frame that reports a click is always followed by
            // frames that show its outcome.
            const int seen = events.count();
            glfwPollEvents();
            if (events.count() != seen) {
                frames_left = kFramesPerEvent;
            }
        }
        --frames_left;

        if (!same_scale(events.reported_scale(), scale)) {
            // Moved to a display of another scale: the window keeps its size
            // in points (GLFW has resized it already, unless the minimum of
            // the old scale held it), the text is rasterised anew.
            scale = events.reported_scale();
            fit_window(window, points, spec.min_size, scale);
            runner.set_scale(scale);
        }

        if (runner.frame(steps)) {
            frames_left = std::max(frames_left, 1);  // show the new glyphs at once
        }
        if (wait.take_waited()) {
            frames_left = std::max(frames_left, 1);  // the interface's pointer again
        }
        if (const Extent pixels = window_pixels(window); pixels.width > 0) {
            points = to_points(pixels, scale);  // not while minimised (0 x 0)
        }
    }
    app->actions.executor().set_waiter(nullptr);
}

}  // namespace

std::optional<std::string> run_window(const WindowSpec& spec, const AppFactory& make_app) {
    glfwSetErrorCallback([](int code, const char* description) {
        spdlog::error("GLFW error {}: {}", code, description);
    });
    if (glfwInit() == GLFW_FALSE) {
        return "cannot initialise the window system: " + glfw_error_text();
    }
    const GlfwSession session;

    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHintString(GLFW_X11_CLASS_NAME, spec.app_id);
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, spec.app_id);
    // The size is given in points: GLFW multiplies it by the content scale of
    // the display (X11: Xft.dpi / 96) and, on Windows, resizes the window when
    // it moves to a display of another scale.
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
    GLFWwindow* handle =
        glfwCreateWindow(spec.size.width, spec.size.height, spec.title, nullptr, nullptr);
    if (handle == nullptr) {
        return "cannot create the window or its OpenGL context: " + glfw_error_text();
    }
    const Window window(handle);
    set_window_icon(window.handle);
    run_frames(window.handle, spec, make_app);
    return std::nullopt;
}

}  // namespace kv::ui
