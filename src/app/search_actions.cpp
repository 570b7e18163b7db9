#include "app/search_actions.h"

#include <string>
#include <utility>

#include "hub/hub_client.h"

namespace kv {

void run_model_search(ModelsState& state, const hub::HubEndpoint& endpoint) {
    if (state.query.empty()) {
        return;
    }
    state.hub_error.reset();
    const std::string query = state.query;
    const hub::HubClient client(endpoint);
    auto results = client.search_models(query);
    if (results) {
        state.hub_results = std::move(*results);
        state.hub_error.reset();
    } else {
        state.hub_error = std::move(results.error());
    }
}

void run_dataset_search(DatasetsState& state, const hub::HubEndpoint& endpoint) {
    if (state.query.empty()) {
        return;
    }
    state.hub_error.reset();
    const std::string query = state.query;
    const hub::HubClient client(endpoint);
    auto results = client.search_datasets(query);
    if (results) {
        state.hub_results = std::move(*results);
        state.hub_error.reset();
    } else {
        state.hub_error = std::move(results.error());
    }
}

}  // namespace kv
