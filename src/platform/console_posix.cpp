#include "platform/console.h"

namespace kv::platform {

void enable_console_colors() {
    // Terminals act on ANSI codes as they come.
}

}  // namespace kv::platform
