#pragma once
// What the run monitor's tests share: the application on a test clock, on
// the Fine-tune tab, against a core that answers from a list or the
// simulator, and the monitor's section read back from a frame.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/gateway_app.h"
#include "app/run_figures.h"
#include "core/core_client.h"
#include "core_simulator.h"
#include "support/test_server.h"
#include "support/ui_harness.h"

namespace kv::test {

using Lines = std::vector<std::string>;

struct TestClock {
    Instant now = Instant{} + std::chrono::hours(100);
};

// Services on the test clock that reach nothing but the core; notifications
// are noted as "title: body".
inline app::AppServices services_on(TestClock& clock, Lines* notices = nullptr) {
    app::AppServices services;
    services.now = [&clock] { return clock.now; };
    services.status_probe = [] { return probe::SystemStatus{}; };
    services.notify = [notices](const std::string& title, const std::string& body) {
        if (notices != nullptr) {
            notices->push_back(title + ": " + body);
        }
    };
    return services;
}

inline config::AppConfig on_fine_tune(const std::string& core_url) {
    config::AppConfig config;
    config.core_url = core_url;
    config.selected_tab = "Training";
    return config;
}

// The run monitor's lines of a frame: from its state line to the end.
inline Lines section(const ui::FrameRecord& record) {
    const Lines lines = describe(record);
    for (auto it = lines.begin(); it != lines.end(); ++it) {
        if (it->starts_with("heading Run: ")) {
            return {it, lines.end()};
        }
    }
    return {};
}

inline bool has_line(const ui::FrameRecord& record, const std::string& line) {
    const Lines lines = describe(record);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A core whose status answers are given in turn, one per read; the last one
// is repeated.
class ScriptedCore {
  public:
    explicit ScriptedCore(Lines bodies) : bodies_(std::move(bodies)) {
        server_.routes().Get("/api/training/status", [this](const auto&, auto& res) {
            std::lock_guard lock(mutex_);
            const std::string& body = bodies_[std::min(reads_, bodies_.size() - 1)];
            ++reads_;
            if (body.starts_with("HTTP ")) {
                res.status = std::stoi(body.substr(5));
                return;
            }
            res.set_content(body, "application/json");
        });
        server_.start();
    }
    std::string url() const { return server_.url(); }
    std::size_t reads() const {
        std::lock_guard lock(mutex_);
        return reads_;
    }

  private:
    Lines bodies_;
    mutable std::mutex mutex_;
    std::size_t reads_ = 0;
    test::TestServer server_;
};

// The simulator on a free port, on a clock of its own that the test moves.
class SimCore {
  public:
    explicit SimCore(std::chrono::milliseconds epoch, std::optional<double> stop_at = std::nullopt)
        : simulator_(options(epoch, stop_at)) {
        const auto port = simulator_.start("127.0.0.1", 0);
        EXPECT_TRUE(port);
        url_ = "http://127.0.0.1:" + std::to_string(port.value_or(0));
    }
    const std::string& url() const { return url_; }
    void advance(std::chrono::milliseconds by) { clock_ms_ += by.count(); }
    // The run as a client reads it at this moment.
    core::TrainingStatus read() const {
        auto status = core::CoreClient(url_).training_status();
        EXPECT_TRUE(status);
        return status.value_or(core::TrainingStatus{});
    }

  private:
    sim::SimulatorOptions options(std::chrono::milliseconds epoch, std::optional<double> stop_at) {
        sim::SimulatorOptions o;
        o.epoch_length = epoch;
        o.stop_at_pct = stop_at;
        o.now = [this] { return sim::SimClock::time_point(std::chrono::milliseconds(clock_ms_)); };
        return o;
    }

    std::atomic<std::int64_t> clock_ms_{1'000'000};
    sim::CoreSimulator simulator_;
    std::string url_;
};

// The section's lines for one read, as the Fine-tune tab prints its figures.
inline Lines figure_lines(const core::TrainingStatus& status) {
    const app::RunFigures figures = app::run_figures(status);
    Lines lines;
    if (figures.percent) {
        lines.push_back("bar " + *figures.percent);
    }
    if (figures.epoch) {
        lines.push_back("label " + *figures.epoch);
    }
    if (figures.loss) {
        lines.push_back("label " + *figures.loss);
    }
    return lines;
}

}  // namespace kv::test
