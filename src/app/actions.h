#pragma once
// The one route from a tab's buttons to the outside world. A tab body hands
// an action its own state; the action runs at once through the executor,
// with the application's services, and leaves its outcome in that state, so
// the rest of the frame is drawn from the state it leaves.

#include <string>

#include "app/adapters_state.h"
#include "app/app_services.h"
#include "app/datasets_state.h"
#include "app/executor.h"
#include "app/models_state.h"
#include "app/settings_state.h"
#include "app/status_state.h"
#include "app/training_state.h"
#include "common/clock.h"
#include "config/app_config.h"

namespace kv::app {

class Actions {
  public:
    explicit Actions(AppServices services = {});

    AppServices& services() { return services_; }
    const AppServices& services() const { return services_; }
    // Where the window's frame runner sets how long waits are spent.
    Executor& executor() { return executor_; }

    // The monotonic clock; asks nothing of the outside world.
    Instant now() const { return services_.now(); }

    // Status: a new snapshot, stamped with the time it was stored.
    void refresh_status(StatusState& state);
    // Models: the hub search of `query`, the core's list, a download.
    void run_model_search(ModelsState& state);
    void refresh_local_models(ModelsState& state);
    void request_download(ModelsState& state, const std::string& model_id);
    // Datasets: the hub search of `query`.
    void run_dataset_search(DatasetsState& state);
    // Fine-tune: start a run, read its progress (the button's read, only
    // once a run was started here). Both feed the run monitor.
    void request_training(TrainingState& state);
    void refresh_training_status(TrainingState& state);
    // Fine-tune: the "Follow run" box changed; a read by following, of the
    // core's run whoever started it, for the run monitor alone. A followed
    // run found ended is told to the desktop.
    void set_following(TrainingState& state);
    void follow_training_run(TrainingState& state);
    // Adapters: the core's list, a load or unload.
    void refresh_adapters(AdaptersState& state);
    void toggle_adapter(AdaptersState& state, const std::string& name, bool loaded);
    // Settings: store the edited settings; take the stored token.
    void save_settings(SettingsState& state, config::AppConfig& config);
    void read_stored_token(SettingsState& state, config::AppConfig& config);
    // Cloud: the operator's website in the default browser, unreported.
    void open_site();

  private:
    void finish_status_read(TrainingState& state, const StatusRead& read);

    AppServices services_;
    Executor executor_;
};

}  // namespace kv::app
