#pragma once
// Records exchanged with the core service.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kv::core {

// One model the core holds.
struct LocalModel {
    std::string id;
    std::string name;
    std::optional<double> size_mb;
    std::optional<std::string> quantization;
    bool loaded = false;

    friend bool operator==(const LocalModel&, const LocalModel&) = default;
};

// One LoRA adapter the core can attach to the loaded model.
struct LoRAAdapter {
    std::string id;
    std::string name;
    std::string path;
    std::optional<std::uint64_t> rank;
    float scale = 0.0f;
    bool loaded = false;

    friend bool operator==(const LoRAAdapter&, const LoRAAdapter&) = default;
};

// Body of the start request; key order on the wire is member order.
struct TrainingRequest {
    std::string base_model;
    std::string dataset;
    std::uint64_t rank = 0;
    float learning_rate = 0.0f;
    std::uint64_t epochs = 0;
    std::uint64_t batch_size = 0;

    friend bool operator==(const TrainingRequest&, const TrainingRequest&) = default;
};

// The core's report on the current run.
struct TrainingStatus {
    bool running = false;
    std::optional<float> progress_pct;
    std::optional<std::uint64_t> current_epoch;
    std::optional<std::uint64_t> total_epochs;
    std::optional<float> loss;
    std::vector<std::string> log;

    friend bool operator==(const TrainingStatus&, const TrainingStatus&) = default;
};

}  // namespace kv::core
