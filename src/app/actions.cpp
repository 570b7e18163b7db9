/*
 * Binds each tab action to the application's services and runs most of them through the one
 * executor. Most methods wrap a free function, or a single service call, in a lambda that captures
 * by reference. That is sound because run returns only after the work has ended, and it rethrows
 * anything the work threw. Steps that touch the run monitor or the desktop notifier happen on the
 * calling thread after run returns, never inside the worker.
 */
#include "app/actions.h"

#include <optional>
#include <utility>

#include "app/adapter_actions.h"
#include "app/model_actions.h"
#include "app/search_actions.h"
#include "app/settings_actions.h"
#include "app/status_actions.h"
#include "app/training_actions.h"

namespace kv::app {

Actions::Actions(AppServices services) : services_(std::move(services)) {}

void Actions::refresh_status(StatusState& state) {
    executor_.run([&] { app::refresh_status(state, services_.status_probe, services_.now); });
}

void Actions::run_model_search(ModelsState& state) {
    executor_.run([&] { app::run_model_search(state, services_.hub); });
}

void Actions::refresh_local_models(ModelsState& state) {
    executor_.run([&] { app::refresh_local_models(state, services_.core_client); });
}

void Actions::request_download(ModelsState& state, const std::string& model_id) {
    executor_.run([&] { app::request_download(state, model_id, services_.core_client); });
}

void Actions::run_dataset_search(DatasetsState& state) {
    executor_.run([&] { app::run_dataset_search(state, services_.hub); });
}

void Actions::request_training(TrainingState& state) {
    bool started = false;
    // `started` is written on the worker and read only after run has returned and joined it. The
    // monitor hears of the start on this thread.
    executor_.run([&] { started = app::request_training(state, services_.core_client); });
    if (started) {
        state.watch.start_succeeded(now());
    }
}

void Actions::refresh_training_status(TrainingState& state) {
    if (!state.running) {
        return;  // nothing is read before a start here
    }
    // The monitor is told of the read before the work begins. finish_status_read is reached only
    // when a read came back.
    state.watch.read_started();
    std::optional<StatusRead> read;
    executor_.run([&] { read = app::refresh_training_status(state, services_.core_client); });
    if (read) {
        finish_status_read(state, *read);
    }
}

void Actions::set_following(TrainingState& state) {
    // Only passes the current time to the monitor. No request is made here.
    state.watch.box_changed(now());
}

void Actions::follow_training_run(TrainingState& state) {
    state.watch.read_started();
    std::optional<StatusRead> read;
    // Asks the core client directly rather than through app::refresh_training_status, so only the
    // run monitor sees this read. If the call throws, run rethrows it before the dereference
    // below.
    executor_.run([&] { read = services_.core_client(state.core_url).training_status(); });
    finish_status_read(state, *read);
}

void Actions::finish_status_read(TrainingState& state, const StatusRead& read) {
    // On this thread, which owns the window: the notifier flashes it here.
    if (const auto notice = state.watch.read_finished(now(), read); notice && services_.notify) {
        // Reached only when the monitor produced a notice and a notifier is set. An empty Notify
        // is skipped.
        services_.notify(notice->title, notice->body);
    }
}

void Actions::refresh_adapters(AdaptersState& state) {
    executor_.run([&] { app::refresh_adapters(state, services_.core_client); });
}

void Actions::toggle_adapter(AdaptersState& state, const std::string& name, bool loaded) {
    executor_.run([&] { app::toggle_adapter(state, name, loaded, services_.core_client); });
}

void Actions::save_settings(SettingsState& state, config::AppConfig& config) {
    executor_.run([&] { app::save_settings(state, config, services_.settings); });
}

void Actions::read_stored_token(SettingsState& state, config::AppConfig& config) {
    executor_.run([&] { app::read_stored_token(state, config, services_.settings); });
}

void Actions::open_site() {
    // The site address is copied into a std::string to match the service's signature. No state
    // records the outcome.
    executor_.run([&] { services_.open_in_browser(std::string(config::kSiteUrl)); });
}

}  // namespace kv::app
