#include "platform/console.h"

namespace kv::platform {

void enable_console_colors() {
    // Terminals act on ANSI codes as they come.
}

bool console_closes_with_program() {
    return false;
}

void show_error_box(std::string_view /*title*/, std::string_view /*text*/) {}

}  // namespace kv::platform
