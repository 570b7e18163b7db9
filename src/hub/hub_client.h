#pragma once
// Anonymous searches of the public model hub: one GET per search on a fresh
// connection, answered by a JSON array of result objects. A failure is a
// `HubError`, shown as "Network error: ...", "HF API error: ..." or "Parse error: ...".

#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "hub/hub_endpoint.h"
#include "hub/hub_error.h"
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
    Result<std::vector<HuggingFaceModel>, HubError> search_models(std::string_view query) const;
    // "/api/datasets?search={query}&limit=20&sort=downloads", results in the hub's order.
    Result<std::vector<HuggingFaceDataset>, HubError> search_datasets(std::string_view query) const;

  private:
    // The body of a 2xx answer to the search under `path`, or the failure.
    Result<std::string, HubError> fetch(std::string_view path, std::string_view query) const;
    // One search: fetch under `path`, then `decode` the body.
    template <typename Record>
    Result<std::vector<Record>, HubError> search(
        std::string_view path, std::string_view query,
        Result<std::vector<Record>, std::string> (*decode)(std::string_view json)) const;

    HubEndpoint endpoint_;
};

}  // namespace kv::hub
