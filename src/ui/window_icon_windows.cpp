#include "ui/window_icon.h"

namespace kv::ui {

void set_window_icon(GLFWwindow* /*window*/) {
    // GLFW gives its windows the icon resource named GLFW_ICON, which
    // korvendale.exe carries in every size Windows draws.
}

}  // namespace kv::ui
