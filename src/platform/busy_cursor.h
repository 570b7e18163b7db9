#pragma once
// The window system's busy pointer over one window while the program waits:
// on Windows the system's wait cursor (IDC_WAIT), on X11 the cursor theme's
// "watch". Called on the window's thread only.

#include <memory>

struct GLFWwindow;

namespace kv::platform {

class BusyCursor {
  public:
    explicit BusyCursor(GLFWwindow* window);
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

    // The busy pointer from now on, also where the pointer is already.
    void show();
    // The window's usual pointer again; the interface sets its own shape at
    // its next frame.
    void hide();

  private:
    struct Native;
    GLFWwindow* window_;
    std::unique_ptr<Native> native_;
};

}  // namespace kv::platform
