#pragma once
// The console that shows standard output.

#include <string_view>

namespace kv::platform {

// Lets the console that shows standard output act on ANSI colour codes: on
// Windows it turns on virtual-terminal processing where the console allows it;
// terminals elsewhere already do. Nothing happens when standard output is not
// a console (a file or a pipe takes the codes as they are).
void enable_console_colors();

// True when the console is the program's alone: Windows made it for the
// program (started from Explorer or a shortcut) and closes it as the program
// exits, taking what was written there with it. False in a console shared
// with a command prompt or another program, without a console, and on
// systems whose terminals outlive the program.
bool console_closes_with_program();

// Shows `text` in a message box titled `title` and waits until the user closes
// it (Windows); elsewhere nothing, as the terminal shows standard error.
void show_error_box(std::string_view title, std::string_view text);

}  // namespace kv::platform
