#include <windows.h>

#include "platform/console.h"

namespace kv::platform {

void enable_console_colors() {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (output == nullptr || output == INVALID_HANDLE_VALUE ||
        GetConsoleMode(output, &mode) == FALSE) {
        return;  // not a console
    }
    // Consoles before Windows 10 refuse the flag; their lines then carry the
    // codes as visible text, which is what the log's rule asks for.
    SetConsoleMode(output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

}  // namespace kv::platform
