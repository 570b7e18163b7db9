#include <windows.h>

#include <array>

#include "platform/console.h"
#include "platform/utf16.h"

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

bool console_closes_with_program() {
    // The processes attached to the console: this one alone when the console
    // was made for it, this one and the command prompt (or whatever started
    // it) when inherited; 0 without a console.
    std::array<DWORD, 2> processes{};
    return GetConsoleProcessList(processes.data(), static_cast<DWORD>(processes.size())) == 1;
}

void show_error_box(std::string_view title, std::string_view text) {
    MessageBoxW(nullptr, to_utf16(text).c_str(), to_utf16(title).c_str(),
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace kv::platform
