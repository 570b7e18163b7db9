#include <GLFW/glfw3.h>

#include <vector>

#include "ui/window_icon.h"
#include "ui/window_icon_images.h"

namespace kv::ui {

void set_window_icon(GLFWwindow* window) {
    std::vector<GLFWimage> images;
    for (const IconImage& image : window_icon_images()) {
        // GLFW copies the pixels and never writes to them.
        images.push_back(GLFWimage{image.size, image.size, const_cast<unsigned char*>(image.rgba)});
    }
    glfwSetWindowIcon(window, static_cast<int>(images.size()), images.data());
}

}  // namespace kv::ui
