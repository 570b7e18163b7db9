#include "log/logger.h"

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/ansicolor_sink.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <memory>

#include "platform/console.h"

namespace kv::log {

void install_logger() {
    const char* no_color = std::getenv("NO_COLOR");
    const bool plain = no_color != nullptr && no_color[0] != '\0';
    if (!plain) {
        platform::enable_console_colors();
    }
    // The ANSI sink on Windows too: the console sink there colours through
    // console attributes, which reach neither a file nor a pipe.
    auto sink = std::make_shared<spdlog::sinks::ansicolor_stdout_sink_mt>(
        plain ? spdlog::color_mode::never : spdlog::color_mode::always);
    // Lines end in a bare line feed: on Windows standard output is a text
    // stream, which writes it as CR LF (spdlog's own "\r\n" would come out as
    // CR CR LF in a redirected log).
    sink->set_formatter(
        std::make_unique<spdlog::pattern_formatter>(spdlog::pattern_time_type::local, "\n"));
    auto logger = std::make_shared<spdlog::logger>("korvendale", std::move(sink));
    logger->set_level(spdlog::level::info);
    spdlog::set_default_logger(std::move(logger));
}

}  // namespace kv::log
