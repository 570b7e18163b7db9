#pragma once
// Where the hub searches go and how long they may take. The program always
// uses the defaults; tests point it at a loopback server they trust.

#include <chrono>
#include <string>

namespace kv::hub {

inline constexpr const char* kHubBaseUrl = "https://huggingface.co";

struct HubEndpoint {
    // HTTPS address of the hub's API host, without a trailing slash.
    std::string base_url = kHubBaseUrl;
    // Extra trust anchor (PEM file) on top of the system's store; empty in the program.
    std::string ca_file;
    // Bound on the wait for the response head, then, counted afresh, on the body.
    std::chrono::milliseconds head_timeout{15'000};
    std::chrono::milliseconds body_timeout{15'000};
};

}  // namespace kv::hub
