// Start-up: the logger, the main window and the event loop.

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "app/gateway_app.h"
#include "app/input_gate.h"
#include "log/logger.h"
#include "platform/console.h"
#include "ui/display_scale.h"
#include "ui/fonts.h"
#include "ui/frame.h"
#include "ui/keyboard.h"
#include "ui/scaled_style.h"
#include "ui/window_icon.h"

namespace {

constexpr const char* kTitle = "Korvendale - AI Gateway";
constexpr const char* kAppId = "Korvendale";
// Sizes in points, drawn at the window's content scale.
constexpr kv::ui::Extent kSize{1200, 800};
constexpr kv::ui::Extent kMinSize{800, 600};
constexpr float kFontPoints = 15.0f;
// Dear ImGui settles over a few frames after each input (a new window is
// hidden in its first frame), so every event is followed by this many frames.
constexpr int kFramesPerEvent = 3;
// While a text field has the keyboard the caret blinks at this pace.
constexpr double kCaretBlinkSeconds = 0.5;

std::string glfw_error_text() {
    const char* description = nullptr;
    glfwGetError(&description);
    return description != nullptr ? description : "unknown GLFW error";
}

// Input that arrives while the settling frames are drawn (a press and its
// release in quick succession, say) starts the count again, so the frame that
// reports a click is always followed by frames that show its outcome.
int g_input_events = 0;
// Drops the clicks and keys that queued up while a frame was blocked.
kv::app::InputGate g_input_gate;

bool admit(kv::app::InputEvent event) {
    if (!g_input_gate.admits(event)) {
        return false;
    }
    ++g_input_events;
    return true;
}

// Our callbacks stand in front of the backend's (installed without its own),
// so that dropped input never reaches Dear ImGui. The backend reads the
// pointer's position itself at every frame.
void route_input_events(GLFWwindow* window) {
    glfwSetCursorPosCallback(
        window, [](GLFWwindow*, double, double) { admit(kv::app::InputEvent::PointerMove); });
    glfwSetMouseButtonCallback(window, [](GLFWwindow* w, int button, int action, int mods) {
        if (admit(action == GLFW_PRESS ? kv::app::InputEvent::PointerPress
                                       : kv::app::InputEvent::PointerRelease)) {
            ImGui_ImplGlfw_MouseButtonCallback(w, button, action, mods);
        }
    });
    glfwSetScrollCallback(window, [](GLFWwindow* w, double x, double y) {
        if (admit(kv::app::InputEvent::Scroll)) {
            ImGui_ImplGlfw_ScrollCallback(w, x, y);
        }
    });
    glfwSetKeyCallback(window, [](GLFWwindow* w, int key, int scancode, int action, int mods) {
        if (admit(action == GLFW_RELEASE ? kv::app::InputEvent::KeyRelease
                                         : kv::app::InputEvent::KeyPress)) {
            ImGui_ImplGlfw_KeyCallback(w, key, scancode, action, mods);
        }
    });
    glfwSetCharCallback(window, [](GLFWwindow* w, unsigned int c) {
        if (admit(kv::app::InputEvent::Text)) {
            ImGui_ImplGlfw_CharCallback(w, c);
        }
    });
    glfwSetWindowFocusCallback(window, [](GLFWwindow* w, int focused) {
        if (admit(kv::app::InputEvent::WindowFocus)) {
            ImGui_ImplGlfw_WindowFocusCallback(w, focused);
        }
    });
    glfwSetCursorEnterCallback(window, [](GLFWwindow* w, int entered) {
        if (admit(kv::app::InputEvent::PointerEnter)) {
            ImGui_ImplGlfw_CursorEnterCallback(w, entered);
        }
    });
}

// The content scale the window system last reported for the window; set by
// GLFW's callback when the window moves to a display of another scale (on
// Windows; X11 has one scale for every display, read when GLFW starts).
float g_reported_scale = 1.0f;

float window_scale(GLFWwindow* window) {
    float x = 1.0f;
    float y = 1.0f;
    glfwGetWindowContentScale(window, &x, &y);
    return kv::ui::display_scale(x, y);
}

kv::ui::Extent window_pixels(GLFWwindow* window) {
    kv::ui::Extent size;
    glfwGetWindowSize(window, &size.width, &size.height);
    return size;
}

// Sizes the window to `points` at `scale` unless the window system already
// did (GLFW's scale-to-monitor hint), and sets the minimum size for the scale.
void fit_window(GLFWwindow* window, kv::ui::Extent points, float scale) {
    const kv::ui::Extent wanted = kv::ui::to_pixels(points, scale);
    if (kv::ui::needs_resize(window_pixels(window), wanted)) {
        glfwSetWindowSize(window, wanted.width, wanted.height);
    }
    const kv::ui::Extent minimum = kv::ui::to_pixels(kMinSize, scale);
    glfwSetWindowSizeLimits(window, minimum.width, minimum.height, GLFW_DONT_CARE, GLFW_DONT_CARE);
}

// The atlas holds the faces rasterised at the scale, so text stays sharp, and
// every character that drawn text has asked for so far.
void build_fonts(kv::ui::GlyphAtlas& glyphs, ImGuiIO& io, float scale) {
    glyphs.build(*io.Fonts, kFontPoints * scale);
}

// Builds the atlas anew between frames, and the renderer's texture from it;
// the atlas's own copy of the pixels is not needed once they are uploaded.
void rebuild_fonts(kv::ui::GlyphAtlas& glyphs, ImGuiIO& io, float scale) {
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    build_fonts(glyphs, io, scale);
    ImGui_ImplOpenGL3_CreateFontsTexture();
    io.Fonts->ClearTexData();
}

struct GlfwSession {
    ~GlfwSession() { glfwTerminate(); }
};

// Opens the window and runs the event loop until it closes; the error text of
// the toolkit when it cannot start.
std::optional<std::string> run() {
    glfwSetErrorCallback([](int code, const char* description) {
        spdlog::error("GLFW error {}: {}", code, description);
    });
    if (glfwInit() == GLFW_FALSE) {
        return "cannot initialise the window system: " + glfw_error_text();
    }
    GlfwSession session;

    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHintString(GLFW_X11_CLASS_NAME, kAppId);
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, kAppId);
    // The size is given in points: GLFW multiplies it by the content scale of
    // the display (X11: Xft.dpi / 96) and, on Windows, resizes the window when
    // it moves to a display of another scale.
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
    GLFWwindow* window = glfwCreateWindow(kSize.width, kSize.height, kTitle, nullptr, nullptr);
    if (window == nullptr) {
        return "cannot create the window or its OpenGL context: " + glfw_error_text();
    }
    kv::ui::set_window_icon(window);
    float scale = window_scale(window);
    g_reported_scale = scale;
    fit_window(window, kSize, scale);
    glfwSetWindowContentScaleCallback(window, [](GLFWwindow*, float x, float y) {
        g_reported_scale = kv::ui::display_scale(x, y);
        ++g_input_events;
    });
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing of the window is remembered
    io.LogFilename = nullptr;
    kv::ui::enable_keyboard(io);
    // Characters that drawn text needs beyond the start-up set are added
    // between frames (below).
    kv::ui::GlyphAtlas glyphs;
    GLint max_texture_side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_texture_side);
    if (max_texture_side > 0) {
        glyphs.set_max_texture_side(max_texture_side);
    }
    build_fonts(glyphs, io, scale);
    kv::ui::set_glyph_atlas(&glyphs);
    kv::ui::apply_scale(scale);
    ImGui_ImplGlfw_InitForOpenGL(window, false);
    route_input_events(window);
    ImGui_ImplOpenGL3_Init("#version 130");
    // The texture now, not at the first frame, so that the atlas's own copy
    // of the pixels can go (the backend would build the atlas anew from its
    // configuration without the glyphs drawn into it).
    ImGui_ImplOpenGL3_CreateDeviceObjects();
    io.Fonts->ClearTexData();

    {
        kv::app::GatewayApp app;
        // The window's size in points as of the last frame drawn.
        kv::ui::Extent points = kSize;
        int frames_left = kFramesPerEvent;
        while (glfwWindowShouldClose(window) == GLFW_FALSE) {
            if (frames_left == 0) {
                if (io.WantTextInput) {
                    glfwWaitEventsTimeout(kCaretBlinkSeconds);
                } else {
                    glfwWaitEvents();
                }
                frames_left = kFramesPerEvent;
            } else {
                const int seen = g_input_events;
                glfwPollEvents();
                if (g_input_events != seen) {
                    frames_left = kFramesPerEvent;
                }
            }
            g_input_gate.events_polled();
            --frames_left;

            if (!kv::ui::same_scale(g_reported_scale, scale)) {
                // Moved to a display of another scale: the window keeps its
                // size in points (GLFW has resized it already, unless the
                // minimum of the old scale held it), the text is rasterised
                // anew.
                scale = g_reported_scale;
                fit_window(window, points, scale);
                rebuild_fonts(glyphs, io, scale);
                kv::ui::apply_scale(scale);
            }

            ImGui_ImplOpenGL3_NewFrame();
            ImGui_ImplGlfw_NewFrame();
            ImGui::NewFrame();
            g_input_gate.update_started(kv::Clock::now());
            kv::ui::draw_frame(app);
            g_input_gate.update_ended(kv::Clock::now());
            ImGui::Render();

            int width = 0;
            int height = 0;
            glfwGetFramebufferSize(window, &width, &height);
            glViewport(0, 0, width, height);
            glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
            glfwSwapBuffers(window);
            if (const kv::ui::Extent pixels = window_pixels(window); pixels.width > 0) {
                points = kv::ui::to_points(pixels, scale);  // not while minimised (0 x 0)
            }

            if (glyphs.needs_rebuild()) {
                rebuild_fonts(glyphs, io, scale);
                frames_left = std::max(frames_left, 1);  // show the new glyphs at once
            }
        }
    }
    kv::ui::set_glyph_atlas(nullptr);

    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
    glfwDestroyWindow(window);
    return std::nullopt;
}

}  // namespace

int main() {
    kv::log::install_logger();
    if (auto error = run()) {
        const std::string line = "Error running app: " + *error;
        std::fprintf(stderr, "%s\n", line.c_str());
        // Started by a double-click, the console closes as the program exits.
        if (kv::platform::console_closes_with_program()) {
            kv::platform::show_error_box(kTitle, line);
        }
        return 1;
    }
    return 0;
}
