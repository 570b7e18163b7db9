#pragma once
// The program's log.

namespace kv::log {

// Installs the default logger: formatted lines on standard output at the
// fixed level "info", with ANSI colour codes unless NO_COLOR is set to a
// non-empty value, on every system and also when standard output is a file or
// a pipe.
void install_logger();

}  // namespace kv::log
