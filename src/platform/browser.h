#pragma once

#include <string>

namespace kv::platform {

// Hands the address to the default browser and returns at once; a browser
// that cannot be started is not reported.
void open_in_browser(const std::string& url);

}  // namespace kv::platform
