#pragma once
// Every tab's state as the program starts, built from the configuration in
// this one place: the fixed initial values, and the copies of configuration
// values that a state keeps. The copies are taken once; a later save of the
// settings changes none of them.

#include "app/adapters_state.h"
#include "app/datasets_state.h"
#include "app/models_state.h"
#include "app/settings_state.h"
#include "app/status_state.h"
#include "app/training_state.h"
#include "config/app_config.h"

namespace kv::app {

StatusState initial_status_state(const config::AppConfig& config);
ModelsState initial_models_state(const config::AppConfig& config);
DatasetsState initial_datasets_state(const config::AppConfig& config);
TrainingState initial_training_state(const config::AppConfig& config);
AdaptersState initial_adapters_state(const config::AppConfig& config);
// The edit buffers: the token buffer holds the token, or nothing when there
// is none.
SettingsState initial_settings_state(const config::AppConfig& config);

}  // namespace kv::app
