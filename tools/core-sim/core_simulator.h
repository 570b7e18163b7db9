#pragma once
// A stand-in for the core: the six REST endpoints of models, adapters and
// training over in-memory data, with switches that make it answer with a
// chosen status, after a delay, or with a body that is not JSON. A training
// run goes through its epochs in steps of its own clock: each step logs its
// loss, which falls with some noise, and the run ends with `running` false.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kv::sim {

using SimClock = std::chrono::steady_clock;

struct Faults {
    std::optional<int> status;           // answer every request with this status
    std::chrono::milliseconds delay{0};  // wait this long before answering
    bool malformed = false;              // 2xx data answers carry a non-JSON body
    std::string only_path;               // when set, the faults apply to this path only
};

struct SimulatorOptions {
    Faults faults;
    // Length of one simulated training epoch.
    std::chrono::milliseconds epoch_length{5'000};
    // When set (between 0 and 100), every run stops early once it reaches
    // this many percent, as a run that failed on the core would.
    std::optional<double> stop_at_pct;
    // The simulator's clock; tests move it by hand.
    std::function<SimClock::time_point()> now = [] { return SimClock::now(); };
    // Called with one line per answered request ("GET /api/models -> 200").
    std::function<void(const std::string&)> log;
};

class CoreSimulator {
  public:
    explicit CoreSimulator(SimulatorOptions options = {});
    ~CoreSimulator();
    CoreSimulator(const CoreSimulator&) = delete;
    CoreSimulator& operator=(const CoreSimulator&) = delete;

    // Binds the address (port 0: any free port) and serves on a thread of its
    // own. Returns the bound port, or nothing when the address is taken.
    std::optional<int> start(const std::string& host, int port);
    // Binds the address, calls `on_bound`, and serves on the calling thread
    // until stop() is called; false at once when the address is taken.
    bool run(const std::string& host, int port, const std::function<void()>& on_bound = {});
    void stop();

    // Changes the switches while serving.
    void set_faults(Faults faults);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kv::sim
