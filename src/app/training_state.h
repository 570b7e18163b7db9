#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/run_watch.h"
#include "core/records.h"

namespace kv::app {

struct TrainingState {
    std::string base_model = "TinyLlama-1.1B";
    std::string dataset;
    std::uint64_t rank = 8;
    float learning_rate = 0.0003f;
    std::uint64_t epochs = 3;
    std::uint64_t batch_size = 4;
    bool running = false;  // a run was started from this window
    std::optional<core::TrainingStatus> status;
    std::vector<std::string> log;
    std::optional<std::string> error;
    std::string core_url;
    // Following the core's run and the run monitor (run_watch.h).
    RunWatch watch;
};

}  // namespace kv::app
