#pragma once
// The console that shows standard output.

namespace kv::platform {

// Lets the console that shows standard output act on ANSI colour codes: on
// Windows it turns on virtual-terminal processing where the console allows it;
// terminals elsewhere already do. Nothing happens when standard output is not
// a console (a file or a pipe takes the codes as they are).
void enable_console_colors();

}  // namespace kv::platform
