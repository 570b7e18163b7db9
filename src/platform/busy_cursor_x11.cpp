// X11: the core "watch" cursor, which Xlib takes from the cursor theme when
// one is set up (through libXcursor, loaded by Xlib itself), defined on the
// window until the wait ends.
#include <GLFW/glfw3.h>
#include <X11/Xlib.h>
#include <X11/cursorfont.h>

// GLFW's native access (glfw3native.h), declared here: that header also
// includes the XRandR extension's, which this code does not use.
extern "C" {
Display* glfwGetX11Display(void);
Window glfwGetX11Window(GLFWwindow* window);
}

#include "platform/busy_cursor.h"

namespace kv::platform {

struct BusyCursor::Native {
    Display* display = nullptr;
    Window window = 0;
    Cursor watch = 0;
};

BusyCursor::BusyCursor(GLFWwindow* window) : window_(window), native_(std::make_unique<Native>()) {
    native_->display = glfwGetX11Display();
    native_->window = glfwGetX11Window(window);
}

BusyCursor::~BusyCursor() {
    if (native_->watch != 0) {
        XFreeCursor(native_->display, native_->watch);
    }
}

void BusyCursor::show() {
    if (native_->display == nullptr || native_->window == 0) {
        return;
    }
    if (native_->watch == 0) {
        native_->watch = XCreateFontCursor(native_->display, XC_watch);
    }
    XDefineCursor(native_->display, native_->window, native_->watch);
    XFlush(native_->display);
}

void BusyCursor::hide() {
    // GLFW's own pointer for the window (none: the arrow), until the
    // interface's next frame sets its shape.
    glfwSetCursor(window_, nullptr);
}

}  // namespace kv::platform
