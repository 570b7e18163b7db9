#pragma once
// Anonymous searches of the public model hub: one GET per search on a fresh
// connection, answered by a JSON array of result objects. Failures are plain
// texts ready to show: "Network error: ...", "HF API error: ...", "Parse error: ...".

#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "hub/hub_endpoint.h"
#include "hub/records.h"

namespace kv::hub {

inline constexpr const char* kUserAgent = "Korvendale-Desktop/0.2";
inline constexpr int kResultLimit = 20;

// Made for one search and dropped after it; holds no connection.
class HubClient {
  public:
    explicit HubClient(HubEndpoint endpoint = {});

    const std::string& base_url() const { return endpoint_.base_url; }

    // "/api/models?search={query}&limit=20&sort=downloads", results in the hub's order.
    Result<std::vector<HuggingFaceModel>, std::string> search_models(std::string_view query) const;
    // "/api/datasets?search={query}&limit=20&sort=downloads", results in the hub's order.
    Result<std::vector<HuggingFaceDataset>, std::string> search_datasets(
        std::string_view query) const;

  private:
    // The body of a 2xx answer to the search under `path`, or the failure text.
    Result<std::string, std::string> fetch(std::string_view path, std::string_view query) const;

    HubEndpoint endpoint_;
};

}  // namespace kv::hub
