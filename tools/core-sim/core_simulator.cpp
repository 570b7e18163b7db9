#include "core_simulator.h"

#include <httplib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "common/strict_json.h"
#include "exclusive_port.h"

namespace kv::sim {

namespace {

using json::Json;

// Steps of a simulated epoch; each adds one line to the training log.
constexpr std::uint64_t kStepsPerEpoch = 10;

struct Model {
    std::string id;
    std::string name;
    double size_mb;
    std::string quantization;
    bool loaded;
};

struct Adapter {
    std::string id;
    std::string name;
    std::string path;
    std::optional<std::uint64_t> rank;
    double scale;
    bool loaded;
};

struct TrainingRun {
    std::string base_model;
    std::string dataset;
    std::uint64_t rank;
    double learning_rate;
    std::uint64_t epochs;
    std::uint64_t batch_size;
    SimClock::time_point started;
    // Set from runs_started when the run starts, so the first run gets 1 and each run after it a
    // different seed.
    std::uint64_t seed = 0;          // picks the noise of this run's losses
    std::uint64_t steps_logged = 0;  // steps already in the training log
    bool end_logged = false;
};

// A number in [0, 1) that depends only on the two arguments (splitmix64).
double noise_unit(std::uint64_t seed, std::uint64_t step) {
    // Mixing seed and step together gives each (seed, step) pair its own value, so a replayed step
    // logs the same loss.
    std::uint64_t z = seed * 0x9e3779b97f4a7c15ULL + step + 0x632be59bd9b4e5f5ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    // Only the top 53 bits are kept, the width of a double's mantissa, so the quotient is exact
    // and stays below 1.
    return static_cast<double>(z >> 11) / 9007199254740992.0;  // 2^53
}

// The loss logged after `step` of `total` steps: falls from about 2.5
// towards 0.3 as the run goes on, with up to 8 % noise either way, rounded
// to 4 decimals.
double step_loss(std::uint64_t seed, std::uint64_t step, std::uint64_t total) {
    // Example: step 5 of 20 gives done 0.25, trend 0.3 + 2.2·e^-0.75 ≈ 1.339; noise_unit 0.75 then
    // gives noise 0.04 and a loss of about 1.3925.
    const double done = static_cast<double>(step) / static_cast<double>(total);
    const double trend = 0.3 + 2.2 * std::exp(-3.0 * done);
    // noise_unit lies in [0, 1), so this lies in [-0.08, 0.08).
    const double noise = 0.16 * (noise_unit(seed, step) - 0.5);
    return std::round(trend * (1.0 + noise) * 10000.0) / 10000.0;
}

std::string four_decimals(double value) {
    char buffer[32];
    // Fixed notation keeps four digits even for round values: 0.5 prints as "0.5000" in the log
    // line.
    std::snprintf(buffer, sizeof buffer, "%.4f", value);
    return buffer;
}

std::vector<Model> initial_models() {
    return {
        {"tinyllama-1.1b-chat-q4", "TinyLlama-1.1B-Chat", 637.8, "Q4_K_M", true},
        {"mistral-7b-instruct-q4", "Mistral-7B-Instruct", 4068.7, "Q4_K_M", false},
        {"phi-2-f16", "Phi-2", 5304.2, "F16", false},
    };
}

// a3 has no rank, so its entry in adapters_json has no "rank" key.
std::vector<Adapter> initial_adapters() {
    return {
        {"a1", "sql-helper", "/var/lib/core/adapters/sql-helper", 16, 1.0, true},
        {"a2", "my style", "/var/lib/core/adapters/my style", 8, 0.8, false},
        {"a3", "support-tone", "/var/lib/core/adapters/support-tone", std::nullopt, 0.0, false},
    };
}

// Every error answer has the shape {"error": message}.
Json error_body(const std::string& message) {
    return Json{{"error", message}};
}

}  // namespace

// Every field from faults down is read and written only under mutex. options is set in the
// constructor and only read afterwards.
struct CoreSimulator::Impl {
    SimulatorOptions options;
    httplib::Server server;
    std::thread thread;

    std::mutex mutex;
    Faults faults;
    std::vector<Model> models = initial_models();
    std::vector<Adapter> adapters = initial_adapters();
    std::optional<TrainingRun> run;
    std::vector<std::string> training_log;
    std::uint64_t runs_started = 0;

    // faults is built from the member options after the move; this works only because options is
    // declared before faults.
    explicit Impl(SimulatorOptions o) : options(std::move(o)), faults(options.faults) {
        // Must come before any bind, so that the listening socket is created with these options.
        server.set_socket_options(hold_port_alone);
        install_routes();
    }

    // Returns a copy, so set_faults on another thread cannot change the switches partway through a
    // request. Paths must match exactly: an only_path of "/api/adapters" does not cover
    // "/api/adapters/x/load".
    Faults faults_for(const std::string& path) {
        std::lock_guard lock(mutex);
        if (!faults.only_path.empty() && faults.only_path != path)
            return {};
        return faults;
    }

    // Applies the switches; true when the request was answered by them.
    bool apply_faults(const httplib::Request& req, httplib::Response& res, bool returns_data,
                      bool& malformed) {
        Faults f = faults_for(req.path);
        // The delay is slept outside the lock, so other requests keep being answered meanwhile.
        if (f.delay.count() > 0)
            std::this_thread::sleep_for(f.delay);
        // A status switch answers any route, POSTs included, before its handler runs, so no state
        // changes.
        if (f.status) {
            res.status = *f.status;
            res.set_content(error_body("simulated status").dump(), "application/json");
            return true;
        }
        // Only the list and status endpoints can be made malformed; POST answers keep JSON.
        malformed = f.malformed && returns_data;
        return false;
    }

    void reply(httplib::Response& res, bool malformed, const Json& body, int status = 200) {
        res.status = status;
        if (malformed) {
            // The status stays as given, so a client sees a success code with an HTML body.
            res.set_content("<html>this is not JSON</html>", "text/html");
        } else {
            res.set_content(body.dump(), "application/json");
        }
    }

    // Wraps a handler with the switches; `returns_data` marks the list and
    // status endpoints, whose bodies the malformed switch replaces.
    template <typename Handler>
    httplib::Server::Handler with_faults(bool returns_data, Handler handler) {
        return [this, returns_data, handler](const httplib::Request& req, httplib::Response& res) {
            bool malformed = false;
            if (apply_faults(req, res, returns_data, malformed))
                return;
            // The POST handlers ignore this third argument.
            handler(req, res, malformed);
        };
    }

    Json models_json() const {
        Json list = Json::array();
        for (const Model& m : models) {
            list.push_back({{"id", m.id},
                            {"name", m.name},
                            {"size_mb", m.size_mb},
                            {"quantization", m.quantization},
                            {"loaded", m.loaded}});
        }
        return list;
    }

    Json adapters_json() const {
        Json list = Json::array();
        for (const Adapter& a : adapters) {
            Json item{{"id", a.id}, {"name", a.name}, {"path", a.path}};
            if (a.rank)
                item["rank"] = *a.rank;
            item["scale"] = a.scale;
            item["loaded"] = a.loaded;
            list.push_back(std::move(item));
        }
        return list;
    }

    // Where runs end, 0 to 1: the whole run, or the early stop.
    double end_fraction() const {
        // A percentage outside (0, 100) counts as no early stop.
        if (options.stop_at_pct && *options.stop_at_pct > 0.0 && *options.stop_at_pct < 100.0) {
            return *options.stop_at_pct / 100.0;
        }
        return 1.0;
    }

    // How far the run has come, 0 to its end, by the simulator's clock.
    double run_fraction() const {
        // Floored at 1 ms so an epoch length of zero cannot divide by zero.
        const double epoch_ms =
            static_cast<double>(std::max<std::int64_t>(options.epoch_length.count(), 1));
        const double elapsed_ms = static_cast<double>(
            std::chrono::duration_cast<std::chrono::milliseconds>(options.now() - run->started)
                .count());
        // Example: epochs of 5000 ms, 2 epochs, 2500 ms elapsed give 0.25. A clock moved back
        // before the start gives 0, and time past the end stays at end_fraction, so the log's end
        // test can be reached exactly.
        return std::clamp(elapsed_ms / (epoch_ms * static_cast<double>(run->epochs)), 0.0,
                          end_fraction());
    }

    bool run_in_progress() const { return run && run_fraction() < end_fraction(); }

    std::uint64_t total_steps() const { return run->epochs * kStepsPerEpoch; }

    // Steps done at `fraction` of the run.
    std::uint64_t steps_done(double fraction) const {
        const auto total = total_steps();
        // A hair of tolerance so that a fraction of exactly k/total counts k.
        const auto done = static_cast<std::uint64_t>(fraction * static_cast<double>(total) + 1e-9);
        return std::min(done, total);
    }

    // Brings the training log up to the simulator's clock: one line per step
    // done since the last call, then one line when the run has ended.
    void catch_up_log() {
        if (run) {
            catch_up_log(run_fraction());
        }
    }

    // The same up to `done` of the run, read once by a caller that answers
    // with it too, so the log never lags the progress it is sent with.
    void catch_up_log(double done) {
        if (!run || run->end_logged) {
            return;
        }
        const auto total = total_steps();
        // Starts after the last logged step, so a repeated call with the same fraction adds
        // nothing.
        for (auto step = run->steps_logged + 1; step <= steps_done(done); ++step) {
            // Example: step 11 with 10 steps per epoch is epoch 2.
            const auto epoch = (step - 1) / kStepsPerEpoch + 1;
            training_log.push_back("Epoch " + std::to_string(epoch) + "/" +
                                   std::to_string(run->epochs) + ", step " + std::to_string(step) +
                                   "/" + std::to_string(total) + ": loss " +
                                   four_decimals(step_loss(run->seed, step, total)));
            run->steps_logged = step;
        }
        // end_logged then stops any further call, so the end line is written once per run.
        if (done >= end_fraction()) {
            training_log.push_back(
                end_fraction() < 1.0 ? "Run stopped at step " + std::to_string(run->steps_logged) +
                                           "/" + std::to_string(total) + ": no adapter saved"
                                     : std::string("Run finished: adapter saved"));
            run->end_logged = true;
        }
    }

    Json status_json() {
        if (!run) {
            // training_log is only appended to, so each answer carries the lines of every earlier
            // run as well.
            return Json{{"running", false}, {"log", training_log}};
        }
        // One reading of the clock for the log and the figures: read twice, a
        // run could end between them and be reported stopped without its
        // last line.
        const double done = run_fraction();
        catch_up_log(done);
        const bool running = done < end_fraction();
        const double epochs = static_cast<double>(run->epochs);
        // Example: done 0.25 of 2 epochs gives epoch 1; done 1.0 would give 3, capped to 2.
        const auto current = std::min(static_cast<std::uint64_t>(done * epochs) + 1, run->epochs);
        Json status{{"running", running},
                    {"progress_pct", std::round(done * 1000.0) / 10.0},
                    {"current_epoch", current},
                    {"total_epochs", run->epochs}};
        // The loss of the last step done; none before the first.
        const auto step = steps_done(done);
        if (step > 0) {
            status["loss"] = step_loss(run->seed, step, total_steps());
        }
        status["log"] = training_log;
        return status;
    }

    void install_routes() {
        server.Get("/api/models", with_faults(true, [this](const auto&, auto& res, bool bad) {
                       std::lock_guard lock(mutex);
                       reply(res, bad, models_json());
                   }));

        server.Post(
            "/api/models/download", with_faults(false, [this](const auto& req, auto& res, bool) {
                // Validated before locking, so a bad body never holds the mutex.
                auto body = json::parse_strict(req.body);
                if (!body || !body->is_object() || !body->contains("model_id") ||
                    !(*body)["model_id"].is_string()) {
                    reply(res, false, error_body("expected {\"model_id\": string}"), 400);
                    return;
                }
                const std::string id = (*body)["model_id"].template get<std::string>();
                std::lock_guard lock(mutex);
                auto known = std::find_if(models.begin(), models.end(),
                                          [&](const Model& m) { return m.id == id; });
                if (known != models.end()) {
                    reply(res, false, error_body("model already present"), 409);
                    return;
                }
                // Example: "org/model-x" is listed with the name "model-x"; an id without a slash
                // is its own name.
                const auto slash = id.rfind('/');
                const std::string name = slash == std::string::npos ? id : id.substr(slash + 1);
                // Size grows with the list: with the 3 initial models the new one is 1024 + 97.5·3
                // = 1316.5 MB.
                models.push_back({id, name, 1024.0 + 97.5 * static_cast<double>(models.size()),
                                  "Q4_K_M", false});
                reply(res, false, Json{{"status", "downloading"}, {"model_id", id}}, 202);
            }));

        server.Get("/api/adapters", with_faults(true, [this](const auto&, auto& res, bool bad) {
                       std::lock_guard lock(mutex);
                       reply(res, bad, adapters_json());
                   }));

        // The first capture matches the adapter's name, which may contain slashes; it is compared
        // with Adapter::name, not id.
        server.Post(R"(/api/adapters/(.+)/(load|unload))",
                    with_faults(false, [this](const auto& req, auto& res, bool) {
                        const std::string name = req.matches[1];
                        const bool load = req.matches[2] == "load";
                        double scale = 1.0;
                        // Only load needs a body; unload leaves the stored scale as it was.
                        if (load) {
                            auto body = json::parse_strict(req.body);
                            if (!body || !body->is_object() || !body->contains("scale") ||
                                !(*body)["scale"].is_number()) {
                                reply(res, false, error_body("expected {\"scale\": number}"), 400);
                                return;
                            }
                            scale = (*body)["scale"].template get<double>();
                        }
                        std::lock_guard lock(mutex);
                        auto it = std::find_if(adapters.begin(), adapters.end(),
                                               [&](const Adapter& a) { return a.name == name; });
                        if (it == adapters.end()) {
                            reply(res, false, error_body("no adapter named " + name), 404);
                            return;
                        }
                        it->loaded = load;
                        if (load)
                            it->scale = scale;
                        reply(res, false, Json{{"name", name}, {"loaded", load}});
                    }));

        server.Post(
            "/api/training/start", with_faults(false, [this](const auto& req, auto& res, bool) {
                auto body = json::parse_strict(req.body);
                if (!body || !body->is_object()) {
                    reply(res, false, error_body("expected a JSON object"), 400);
                    return;
                }
                // Reads the six named fields into the run; r.ok() afterwards decides whether they
                // were all acceptable.
                json::RecordReader r(*body, kTrainingFields, 0);
                TrainingRun next{r.required_string("base_model"),
                                 r.required_string("dataset"),
                                 r.optional_u64("rank").value_or(0),
                                 r.optional_double("learning_rate").value_or(0.0),
                                 r.optional_u64("epochs").value_or(0),
                                 r.optional_u64("batch_size").value_or(0),
                                 options.now()};
                // More epochs than any real run has would only fill the log.
                if (!r.ok() || next.epochs == 0 || next.epochs > kMaxEpochs) {
                    reply(res, false, error_body("bad training request"), 400);
                    return;
                }
                std::lock_guard lock(mutex);
                // Checked under the lock against the current clock, so a run that has reached its
                // end, early stop included, no longer blocks a new one.
                if (run_in_progress()) {
                    reply(res, false, error_body("a run is in progress"), 409);
                    return;
                }
                // Must come before run is replaced, or the old run's remaining steps and end line
                // would be lost.
                catch_up_log();  // the end of the last run, if nobody read it
                next.seed = ++runs_started;
                training_log.push_back("Run started on " + next.base_model + " with " +
                                       (next.dataset.empty() ? "no dataset" : next.dataset));
                run = std::move(next);
                reply(res, false, Json{{"status", "started"}});
            }));

        server.Get("/api/training/status",
                   with_faults(true, [this](const auto&, auto& res, bool bad) {
                       std::lock_guard lock(mutex);
                       reply(res, bad, status_json());
                   }));

        // Logged as each answer is about to be written.
        server.set_post_routing_handler(
            [this](const httplib::Request& req, httplib::Response& res) {
                // The status logged is the one the handler or fault set, including 404s for
                // unrouted paths.
                if (options.log)
                    options.log(req.method + " " + req.path + " -> " + std::to_string(res.status));
            });
    }

    static constexpr std::uint64_t kMaxEpochs = 10'000;
    static constexpr std::array<std::string_view, 6> kTrainingFields{
        "base_model", "dataset", "rank", "learning_rate", "epochs", "batch_size"};
};

CoreSimulator::CoreSimulator(SimulatorOptions options)
    : impl_(std::make_unique<Impl>(std::move(options))) {}

CoreSimulator::~CoreSimulator() {
    stop();
}

std::optional<int> CoreSimulator::start(const std::string& host, int port) {
    // A specific port is returned as given; port 0 takes whatever bind_to_any_port returns.
    int bound = port == 0 ? impl_->server.bind_to_any_port(host)
                          : (impl_->server.bind_to_port(host, port) ? port : -1);
    if (bound <= 0)
        return std::nullopt;
    // The thread captures this, so the destructor's stop() must join it before impl_ goes away.
    impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
    // stop() only reaches a server that is already listening.
    while (!impl_->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return bound;
}

// Blocks until stop(); on_bound runs only after the bind succeeded, so a message printed from it
// is never a false claim of listening.
bool CoreSimulator::run(const std::string& host, int port, const std::function<void()>& on_bound) {
    if (!impl_->server.bind_to_port(host, port)) {
        return false;
    }
    if (on_bound) {
        on_bound();
    }
    return impl_->server.listen_after_bind();
}

void CoreSimulator::stop() {
    impl_->server.stop();
    // Only start() creates the thread; after run() there is nothing to join.
    if (impl_->thread.joinable())
        impl_->thread.join();
}

void CoreSimulator::set_faults(Faults faults) {
    std::lock_guard lock(impl_->mutex);
    // Replaces all four switches together; a request already past faults_for keeps its old copy.
    impl_->faults = std::move(faults);
}

}  // namespace kv::sim
