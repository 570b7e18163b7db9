// The tab actions of the core client against the core simulator over real
// loopback HTTP: what each leaves in its tab state, on success and failure.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "app/adapter_actions.h"
#include "app/model_actions.h"
#include "app/training_actions.h"
#include "app/training_monitor.h"
#include "core_simulator.h"
#include "support/test_server.h"

namespace kv {
namespace {

using namespace std::chrono_literals;
using sim::Faults;

// The simulator on a free port, with a clock the test moves and a record of
// the requests it answered.
class SimCore : public ::testing::Test {
  protected:
    // simulator_ is declared after clock_ms_, mutex_ and requests_, so the members that the
    // options' lambdas reach through this are constructed before the simulator takes them. Port 0
    // lets the simulator pick a free port. A failed start is only an EXPECT failure, and the URL
    // then ends in port 0.
    SimCore() : simulator_(options()) {
        auto port = simulator_.start("127.0.0.1", 0);
        EXPECT_TRUE(port);
        url_ = "http://127.0.0.1:" + std::to_string(port.value_or(0));
    }

    // With ten-second epochs, a three-epoch run takes 30 s of the test's clock, which the training
    // tests below rely on.
    sim::SimulatorOptions options() {
        sim::SimulatorOptions o;
        o.epoch_length = 10s;
        // Each call reads clock_ms_ afresh, so advance() changes what the simulator sees on its
        // next request without a restart.
        o.now = [this] { return sim::SimClock::time_point(std::chrono::milliseconds(clock_ms_)); };
        // Appends are made under mutex_, the same lock requests() takes.
        o.log = [this](const std::string& line) {
            std::lock_guard lock(mutex_);
            requests_.push_back(line);
        };
        return o;
    }

    // Returns the lines logged since the previous call and empties the record, so each check sees
    // only the requests of the action just before it. A bare call serves to discard them.
    std::vector<std::string> requests() {
        std::lock_guard lock(mutex_);
        return std::exchange(requests_, {});
    }
    void advance(std::chrono::milliseconds by) { clock_ms_ += by.count(); }
    // Replaces any earlier fault with this one, which is limited to path. Requests to other paths,
    // such as the download POST, are answered as usual.
    void fault(std::string path, int status) {
        Faults f;
        f.status = status;
        f.only_path = std::move(path);
        simulator_.set_faults(f);
    }
    void clear_faults() { simulator_.set_faults({}); }

    std::string url_;
    const app::CoreClientFactory clients_ = app::core_client_factory();
    std::atomic<std::int64_t> clock_ms_{1'000'000};
    std::mutex mutex_;
    std::vector<std::string> requests_;
    sim::CoreSimulator simulator_;
};

// Reduces the models to their names, so a comparison checks the order and content of the list and
// nothing else.
std::vector<std::string> names(const std::vector<core::LocalModel>& models) {
    std::vector<std::string> out;
    for (const auto& m : models)
        out.push_back(m.name);
    return out;
}

// The first refresh clears the stale "old" error. A 500 status and an undecodable body then each
// set their own error text, and both leave the list from the first read untouched.
TEST_F(SimCore, LocalModelsRefreshKeepsTheEarlierListOnFailure) {
    app::ModelsState state;
    state.core_url = url_;
    state.local_error = "old";
    app::refresh_local_models(state, clients_);
    EXPECT_EQ(state.local_error, std::nullopt);
    EXPECT_EQ(names(state.local_models),
              (std::vector<std::string>{"TinyLlama-1.1B-Chat", "Mistral-7B-Instruct", "Phi-2"}));
    const auto before = state.local_models;

    fault("/api/models", 500);
    app::refresh_local_models(state, clients_);
    EXPECT_EQ(state.local_error, "API error: Models failed: 500 Internal Server Error");
    EXPECT_EQ(state.local_models, before);

    // A body the client cannot decode is reported as a Network error, not as an API error.
    Faults malformed;
    malformed.malformed = true;
    simulator_.set_faults(malformed);
    app::refresh_local_models(state, clients_);
    EXPECT_EQ(state.local_error,
              "Network error: error decoding response body for url (" + url_ + "/api/models)");
    EXPECT_EQ(state.local_models, before);
}

// After the 202, request_download reads the list again. The simulator then lists its three
// starting models plus the one just requested, last.
TEST_F(SimCore, DownloadReadsTheListAgainOnlyAfterSuccess) {
    app::ModelsState state;
    state.core_url = url_;
    app::request_download(state, "Qwen/Qwen3-Coder-Next", clients_);
    EXPECT_EQ(requests(), (std::vector<std::string>{"POST /api/models/download -> 202",
                                                    "GET /api/models -> 200"}));
    EXPECT_EQ(state.local_error, std::nullopt);
    ASSERT_EQ(state.local_models.size(), 4u);
    EXPECT_EQ(state.local_models.back().id, "Qwen/Qwen3-Coder-Next");

    // The same model again: the core refuses and the list is not read.
    app::request_download(state, "Qwen/Qwen3-Coder-Next", clients_);
    // A 409 gets the "Download failed:" prefix over the API error, and no GET follows, so the list
    // stays at four.
    EXPECT_EQ(requests(), std::vector<std::string>{"POST /api/models/download -> 409"});
    EXPECT_EQ(state.local_error, "Download failed: API error: Download failed: 409 Conflict");
    EXPECT_EQ(state.local_models.size(), 4u);

    // Accepted, but the list that follows fails: the list failure is shown.
    fault("/api/models", 503);
    // The download itself is accepted, because only /api/models is faulted. The error shown is the
    // list's, without the download prefix.
    app::request_download(state, "org/other", clients_);
    EXPECT_EQ(state.local_error, "API error: Models failed: 503 Service Unavailable");
    EXPECT_EQ(state.local_models.size(), 4u);
}

// With nothing listening, each action sets a Network error and keeps what it held. The adapters
// URL has no scheme, so the client fails before sending anything, with "builder error".
TEST(CoreActionsOffline, UnreachableCoreLeavesANetworkErrorAndTheList) {
    const app::CoreClientFactory clients = app::core_client_factory();
    const std::string url = "http://127.0.0.1:" + std::to_string(test::closed_port());
    app::ModelsState models;
    models.core_url = url;
    // One model is already in the list, to show that a failed download leaves it alone.
    models.local_models = {{"x", "X", std::nullopt, std::nullopt, false}};
    app::request_download(models, "a/b", clients);
    EXPECT_EQ(models.local_error,
              "Download failed: Network error: error sending request for url (" + url +
                  "/api/models/download)");
    EXPECT_EQ(models.local_models.size(), 1u);

    app::AdaptersState adapters;
    adapters.core_url = "127.0.0.1:7799";
    app::refresh_adapters(adapters, clients);
    EXPECT_EQ(adapters.error, "Network error: builder error");

    app::TrainingState training;
    training.core_url = url;
    app::request_training(training, clients);
    EXPECT_EQ(training.error,
              "Network error: error sending request for url (" + url + "/api/training/start)");
    // A failed start neither marks the run as running nor writes a log line.
    EXPECT_FALSE(training.running);
    EXPECT_TRUE(training.log.empty());
}

TEST_F(SimCore, ToggleLoadsWithTheScaleAndReadsTheListAgain) {
    app::AdaptersState state;
    state.core_url = url_;
    app::refresh_adapters(state, clients_);
    ASSERT_EQ(state.adapters.size(), 3u);
    EXPECT_EQ(state.adapters[1].name, "my style");
    EXPECT_FALSE(state.adapters[1].loaded);
    // Discards the refresh's GET, so the next check sees only the toggle's requests.
    requests();

    state.scale = 0.5f;
    // The third argument is the adapter's current loaded flag. The logged requests show that false
    // sends load and true sends unload.
    app::toggle_adapter(state, "my style", false, clients_);
    EXPECT_EQ(requests(), (std::vector<std::string>{"POST /api/adapters/my style/load -> 200",
                                                    "GET /api/adapters -> 200"}));
    EXPECT_EQ(state.error, std::nullopt);
    EXPECT_TRUE(state.adapters[1].loaded);
    // The list read after the load reports the 0.5 scale sent with it.
    EXPECT_EQ(state.adapters[1].scale, 0.5f);

    // A name the core does not know: the load fails and the list is not read.
    app::toggle_adapter(state, "nobody", false, clients_);
    // After a 404 on the load, no list request follows and the adapters read earlier are kept.
    EXPECT_EQ(requests(), std::vector<std::string>{"POST /api/adapters/nobody/load -> 404"});
    EXPECT_EQ(state.error, "API error: Load adapter failed: 404 Not Found");

    // A successful unload whose list request fails shows the list failure.
    fault("/api/adapters", 500);
    app::toggle_adapter(state, "my style", true, clients_);
    EXPECT_EQ(requests(), (std::vector<std::string>{"POST /api/adapters/my style/unload -> 200",
                                                    "GET /api/adapters -> 500"}));
    EXPECT_EQ(state.error, "API error: Adapters failed: 500 Internal Server Error");
    EXPECT_TRUE(state.adapters[1].loaded);  // the earlier list stays

    clear_faults();
    // With the fault cleared, a plain refresh shows that the earlier unload did take effect in the
    // core.
    app::refresh_adapters(state, clients_);
    EXPECT_EQ(state.error, std::nullopt);
    EXPECT_FALSE(state.adapters[1].loaded);
}

TEST_F(SimCore, TrainingStartsLogsAndReadsProgress) {
    app::TrainingState state;
    state.core_url = url_;
    app::refresh_training_status(state, clients_);  // nothing started: no request
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(state.status, std::nullopt);

    state.error = "old";
    app::request_training(state, clients_);
    EXPECT_TRUE(state.running);
    EXPECT_EQ(state.error, std::nullopt);
    // The log line is built from the state's starting values: 3 epochs, rank 8 and learning rate
    // 3e-4.
    EXPECT_EQ(state.log, std::vector<std::string>{"🚀 Started: 3 epochs, rank=8, lr=3e-4"});

    advance(15s);  // half of three ten-second epochs
    app::refresh_training_status(state, clients_);
    ASSERT_TRUE(state.status);
    EXPECT_TRUE(state.status->running);
    // 15 s of a 30 s run gives 50 %. The 15 s fall in the second ten-second epoch, so
    // current_epoch is 2, counted from 1.
    EXPECT_EQ(state.status->progress_pct, 50.0f);
    EXPECT_EQ(state.status->current_epoch, 2u);
    EXPECT_EQ(state.status->total_epochs, 3u);
    ASSERT_TRUE(state.status->loss);

    // A second start while the run goes on: refused, nothing logged.
    app::request_training(state, clients_);
    // The 409 only sets the error, and the log keeps its single start line.
    EXPECT_EQ(state.error, "API error: Start training failed: 409 Conflict");
    EXPECT_EQ(state.log.size(), 1u);

    // A failed read keeps the earlier status; a later success keeps the error.
    fault("/api/training/status", 502);
    // The 502 sets the error, while the status from the earlier read, at 50 %, stays.
    app::refresh_training_status(state, clients_);
    EXPECT_EQ(state.error, "API error: Training status failed: 502 Bad Gateway");
    EXPECT_EQ(state.status->progress_pct, 50.0f);
    clear_faults();
    // 15 s + 30 s = 45 s, past the 30 s run, so this read shows the run stopped at 100 %. Its
    // success leaves the earlier error in place.
    advance(30s);
    app::refresh_training_status(state, clients_);
    EXPECT_EQ(state.error, "API error: Training status failed: 502 Bad Gateway");
    EXPECT_FALSE(state.status->running);
    EXPECT_EQ(state.status->progress_pct, 100.0f);

    // The run is over: a new start is accepted and logged with its values.
    state.epochs = 20;
    // New values, so the logged line shows they are read at each start.
    state.rank = 128;
    state.learning_rate = 0.001f;
    app::request_training(state, clients_);
    EXPECT_EQ(state.error, std::nullopt);
    // 0.001 is written as 1e-3, in the same short exponent form as the 3e-4 above.
    EXPECT_EQ(state.log.back(), "🚀 Started: 20 epochs, rank=128, lr=1e-3");
}

// The program stops during a run and starts again: a monitor of its own finds
// the run going from its first read, no start made, and sees it end.
TEST_F(SimCore, AMonitorAfterARestartFindsTheRunStillGoing) {
    // This state stands for the program before it stops. Only the core keeps the run afterwards.
    app::TrainingState before_restart;
    before_restart.core_url = url_;
    app::request_training(before_restart, clients_);
    ASSERT_TRUE(before_restart.running);
    // 12 s of the 30 s run: 40 %, in epoch 2, which covers 10–20 s.
    advance(12s);

    app::TrainingMonitor monitor;
    // A client of its own reads the status directly, and the test hands each read to the monitor.
    const core::CoreClient client(url_);
    // The monitor's times come from the caller and are separate from the simulator's clock. Only
    // t0 and t0 + 5 s are used.
    const Instant t0 = Instant{} + 1h;
    auto status = client.training_status();
    ASSERT_TRUE(status);
    // The first read yields no outcome while the run goes on. From it the monitor still takes the
    // run as running, logs an epoch and step line, and records one loss point.
    EXPECT_EQ(monitor.status_read(t0, *status), std::nullopt);
    EXPECT_EQ(monitor.state_line(), "Run: running");
    EXPECT_EQ(monitor.status()->progress_pct, 40.0f);
    EXPECT_TRUE(monitor.log().back().starts_with("Epoch 2/3, step 12/30: loss "));
    EXPECT_EQ(monitor.series().loss_points().size(), 1u);

    advance(30s);
    status = client.training_status();
    ASSERT_TRUE(status);
    // At 42 s the run is over. This read returns the outcome, whose last loss is the one carried
    // by this read.
    const auto ended = monitor.status_read(t0 + 5s, *status);
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->outcome, app::RunOutcome::Finished);
    EXPECT_EQ(ended->last_loss, status->loss);
    EXPECT_EQ(monitor.state_line(), "Run: finished");
    EXPECT_EQ(monitor.log().back(), "Run finished: adapter saved");
}

}  // namespace
}  // namespace kv
