#include "app/search_actions.h"

#include "app/request_outcome.h"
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
    store_list((client.*search)(state.query), state.hub_results, state.hub_error);
}

}  // namespace

void run_model_search(ModelsState& state, const hub::HubEndpoint& endpoint) {
    run_search(state, endpoint, &hub::HubClient::search_models);
}

void run_dataset_search(DatasetsState& state, const hub::HubEndpoint& endpoint) {
    run_search(state, endpoint, &hub::HubClient::search_datasets);
}

}  // namespace kv::app
