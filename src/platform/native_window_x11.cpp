#include "platform/native_window.h"

namespace kv::platform {

void* native_window(GLFWwindow* /*window*/) {
    return nullptr;
}

}  // namespace kv::platform
