#include "app/search_actions.h"

#include <utility>

#include "hub/hub_client.h"

namespace kv::app {
namespace {

// The one shape of both searches: nothing for an empty query; on success the
// results replace the earlier ones and the error goes; on failure the error
// text is stored and the earlier results stay.
template <typename State, typename Search>
void run_search(State& state, const hub::HubEndpoint& endpoint, Search search) {
    if (state.query.empty()) {
        return;
    }
    const hub::HubClient client(endpoint);
    auto results = (client.*search)(state.query);
    if (results) {
        state.hub_results = std::move(*results);
        state.hub_error.reset();
    } else {
        state.hub_error = results.error().display();
    }
}

}  // namespace

void run_model_search(ModelsState& state, const hub::HubEndpoint& endpoint) {
    run_search(state, endpoint, &hub::HubClient::search_models);
}

void run_dataset_search(DatasetsState& state, const hub::HubEndpoint& endpoint) {
    run_search(state, endpoint, &hub::HubClient::search_datasets);
}

}  // namespace kv::app
