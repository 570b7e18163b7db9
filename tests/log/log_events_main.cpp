// Installs the program's logger and logs one event of each level from debug to
// warning; the logger tests read what reaches standard output.
#include <spdlog/spdlog.h>

#include "log/logger.h"

int main() {
    kv::log::install_logger();
    spdlog::debug("a debug event");
    spdlog::info("an info event");
    spdlog::warn("a warning event");
    return 0;
}
