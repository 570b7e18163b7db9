#pragma once
// The client of the core's REST interface. One is made for one user action
// and dropped at its end; every operation is one blocking request.

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "common/api_error.h"
#include "common/result.h"
#include "core/records.h"

namespace kv::core {

// How long a request waits for the response head and then, counted afresh,
// for the whole body.
struct CoreTimeouts {
    std::chrono::milliseconds head{10'000};
    std::chrono::milliseconds body{10'000};
};

class CoreClient {
  public:
    // `base_url` is used exactly as given: "{base_url}/api/models".
    explicit CoreClient(std::string base_url, CoreTimeouts timeouts = {});

    const std::string& base_url() const { return base_url_; }

    // GET /api/models
    Result<std::vector<LocalModel>, ApiError> list_models() const;
    // POST /api/models/download {"model_id":...}
    Result<void, ApiError> download_model(std::string_view model_id) const;

    // GET /api/adapters
    Result<std::vector<LoRAAdapter>, ApiError> list_adapters() const;
    // POST /api/adapters/{name}/load {"scale":...}
    Result<void, ApiError> load_adapter(std::string_view name, float scale) const;
    // POST /api/adapters/{name}/unload with an empty body
    Result<void, ApiError> unload_adapter(std::string_view name) const;

    // POST /api/training/start with the request's JSON
    Result<void, ApiError> start_training(const TrainingRequest& request) const;
    // GET /api/training/status
    Result<TrainingStatus, ApiError> training_status() const;

  private:
    std::string base_url_;
    CoreTimeouts timeouts_;
};

}  // namespace kv::core
