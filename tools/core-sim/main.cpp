// korvendale-core-sim: a core to run beside the program. It serves the
// models, adapters and training endpoints from memory on 127.0.0.1:7799.

#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "core_simulator.h"

namespace {

// Lets the signal handler reach the simulator; null until main has built it.
kv::sim::CoreSimulator* g_simulator = nullptr;

// Stopping the server makes run() return true, so main exits with 0.
void on_signal(int) {
    if (g_simulator != nullptr)
        g_simulator->stop();
}

void usage(std::FILE* out) {
    std::fputs(
        "usage: korvendale-core-sim [options]\n"
        "  --host HOST        address to listen on (default 127.0.0.1)\n"
        "  --port PORT        port to listen on (default 7799)\n"
        "  --status CODE      answer every request with this HTTP status\n"
        "  --delay-ms MS      wait this long before every answer\n"
        "  --malformed        answer the list and status requests with a non-JSON body\n"
        "  --only PATH        apply --status, --delay-ms and --malformed to PATH only\n"
        "                     (for example /api/adapters)\n"
        "  --epoch-ms MS      length of one simulated training epoch (default 5000)\n"
        "  --stop-at PCT      stop every training run early at PCT percent (1 to 99)\n",
        out);
}

// The whole text must be a number: "12x", "" and a leading '+' all fail, as does a value too large
// for long long.
bool parse_int(std::string_view text, long long& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && end == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
    std::string host = "127.0.0.1";
    long long port = 7799;
    kv::sim::SimulatorOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Advances past the value only when it parses, so on failure argv[i] still names the flag
        // in the error message.
        auto value = [&](long long& out) {
            if (i + 1 >= argc || !parse_int(argv[i + 1], out))
                return false;
            ++i;
            return true;
        };
        // The order of the tests matters: each condition consumes its value before the range
        // check, and any failed check falls through to the error branch, which exits with 2.
        long long number = 0;
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        } else if (arg == "--host" && i + 1 < argc) {
            // The --port branch body is empty because value() already stored the number in port.
            host = argv[++i];
        } else if (arg == "--port" && value(port) && port >= 0 && port <= 65535) {
        } else if (arg == "--status" && value(number) && number >= 100 && number <= 999) {
            options.faults.status = static_cast<int>(number);
        } else if (arg == "--delay-ms" && value(number) && number >= 0) {
            options.faults.delay = std::chrono::milliseconds(number);
        } else if (arg == "--malformed") {
            options.faults.malformed = true;
        } else if (arg == "--only" && i + 1 < argc) {
            options.faults.only_path = argv[++i];
        } else if (arg == "--epoch-ms" && value(number) && number > 0) {
            options.epoch_length = std::chrono::milliseconds(number);
        } else if (arg == "--stop-at" && value(number) && number >= 1 && number <= 99) {
            options.stop_at_pct = static_cast<double>(number);
        } else {
            std::fprintf(stderr, "korvendale-core-sim: bad argument: %s\n", argv[i]);
            usage(stderr);
            return 2;
        }
    }
    // Flushed on each line so a process reading this output sees every request at once.
    options.log = [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };

    kv::sim::CoreSimulator simulator(options);
    g_simulator = &simulator;
    // Installed only after g_simulator is set, so a signal always finds the simulator.
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    // Blocks until a signal calls stop().
    const bool served = simulator.run(host, static_cast<int>(port), [&] {
        std::printf("korvendale-core-sim listening on http://%s:%lld\n", host.c_str(), port);
        std::fflush(stdout);
    });
    // Exit codes: 0 for help or a normal stop, 1 when the address cannot be bound, 2 for bad
    // arguments.
    if (!served) {
        std::fprintf(stderr,
                     "korvendale-core-sim: cannot listen on %s:%lld: the port is in use (is "
                     "another korvendale-core-sim running?) or the address is not this "
                     "machine's\n",
                     host.c_str(), port);
        return 1;
    }
    return 0;
}
