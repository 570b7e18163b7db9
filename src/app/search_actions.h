#pragma once
// The hub searches of the Models and Datasets tabs. Each leaves its outcome in
// its own tab's state: the new results on success, the error text on failure
// (the earlier results stay).

#include "app/datasets_state.h"
#include "app/models_state.h"
#include "hub/hub_endpoint.h"

namespace kv::app {

// Does nothing for an empty query; a query of blanks is searched.
void run_model_search(ModelsState& state, const hub::HubEndpoint& endpoint);
void run_dataset_search(DatasetsState& state, const hub::HubEndpoint& endpoint);

}  // namespace kv::app
