// The simulator's training runs, read through the core client on the
// simulator's own clock: steps logged with a loss that falls with noise, the
// end of a run, and runs stopped early.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/core_client.h"
#include "core_simulator.h"

namespace kv {
namespace {

using namespace std::chrono_literals;

// The loss at the end of a step's log line ("...: loss 1.2345").
float logged_loss(const std::string& line) {
    const auto at = line.rfind("loss ");
    return at == std::string::npos ? -1.0f : std::stof(line.substr(at + 5));
}

std::vector<std::string> step_lines(const std::vector<std::string>& log) {
    std::vector<std::string> steps;
    for (const auto& line : log) {
        if (line.starts_with("Epoch ")) {
            steps.push_back(line);
        }
    }
    return steps;
}

class SimTraining : public ::testing::Test {
  protected:
    void serve(std::optional<double> stop_at_pct = std::nullopt) {
        sim::SimulatorOptions o;
        o.epoch_length = 10s;
        o.stop_at_pct = stop_at_pct;
        o.now = [this] {
            return sim::SimClock::time_point(std::chrono::milliseconds(clock_ms_ += tick_ms_));
        };
        simulator_ = std::make_unique<sim::CoreSimulator>(o);
        auto port = simulator_->start("127.0.0.1", 0);
        ASSERT_TRUE(port);
        client_.emplace("http://127.0.0.1:" + std::to_string(*port));
    }
    core::TrainingStatus read() {
        auto status = client_->training_status();
        EXPECT_TRUE(status) << status.error().display();
        return status ? *status : core::TrainingStatus{};
    }
    bool start(std::uint64_t epochs = 3) {
        return static_cast<bool>(client_->start_training({"m", "d", 8, 0.0003f, epochs, 4}));
    }
    void advance(std::chrono::milliseconds by) { clock_ms_ += by.count(); }

    std::atomic<std::int64_t> clock_ms_{1'000'000};
    std::atomic<std::int64_t> tick_ms_{0};  // added at every reading of the clock
    std::unique_ptr<sim::CoreSimulator> simulator_;
    std::optional<core::CoreClient> client_;
};

TEST_F(SimTraining, StepsLogALossThatFallsWithNoiseUntilTheRunEnds) {
    serve();
    ASSERT_TRUE(start());  // 3 epochs of 10 s, 10 steps each

    auto first = read();
    EXPECT_TRUE(first.running);
    EXPECT_EQ(first.progress_pct, 0.0f);
    EXPECT_EQ(first.loss, std::nullopt);  // no step done yet
    EXPECT_EQ(first.log, std::vector<std::string>{"Run started on m with d"});

    advance(2500ms);  // two and a half steps
    auto early = read();
    EXPECT_EQ(early.current_epoch, 1u);
    ASSERT_EQ(step_lines(early.log).size(), 2u);
    EXPECT_TRUE(step_lines(early.log)[1].starts_with("Epoch 1/3, step 2/30: loss "));
    ASSERT_TRUE(early.loss);
    EXPECT_EQ(*early.loss, logged_loss(step_lines(early.log)[1]));

    advance(27500ms);
    auto last = read();
    EXPECT_FALSE(last.running);
    EXPECT_EQ(last.progress_pct, 100.0f);
    EXPECT_EQ(last.current_epoch, 3u);
    EXPECT_EQ(last.log.back(), "Run finished: adapter saved");
    const auto steps = step_lines(last.log);
    ASSERT_EQ(steps.size(), 30u);
    EXPECT_TRUE(steps[29].starts_with("Epoch 3/3, step 30/30: loss "));
    // Lines of earlier reads are kept as they were.
    EXPECT_EQ(steps[1], step_lines(early.log)[1]);

    // The trend falls by far more than the noise; the noise makes some steps
    // rise all the same.
    std::vector<float> losses;
    losses.reserve(steps.size());
    for (const auto& line : steps) {
        losses.push_back(logged_loss(line));
    }
    EXPECT_GT(losses.front(), 1.8f);
    EXPECT_LT(losses.back(), 0.5f);
    EXPECT_EQ(*last.loss, losses.back());
    int rises = 0;
    for (std::size_t i = 1; i < losses.size(); ++i) {
        rises += losses[i] > losses[i - 1] ? 1 : 0;
    }
    EXPECT_GT(rises, 0);

    // Reading an ended run again logs nothing more.
    advance(60s);
    EXPECT_EQ(read().log, last.log);
}

TEST_F(SimTraining, EarlyStopEndsTheRunBelowItsEndAndFreesTheCore) {
    serve(40.0);
    ASSERT_TRUE(start());
    advance(11s);
    EXPECT_TRUE(read().running);
    EXPECT_FALSE(start());  // still going: 409

    advance(1h);
    auto stopped = read();
    EXPECT_FALSE(stopped.running);
    EXPECT_EQ(stopped.progress_pct, 40.0f);
    EXPECT_EQ(stopped.current_epoch, 2u);
    EXPECT_EQ(step_lines(stopped.log).size(), 12u);
    EXPECT_EQ(stopped.log.back(), "Run stopped at step 12/30: no adapter saved");

    // The next run starts; its first read shows it from the beginning again.
    ASSERT_TRUE(start(2));
    auto next = read();
    EXPECT_TRUE(next.running);
    EXPECT_EQ(next.progress_pct, 0.0f);
    EXPECT_EQ(next.total_epochs, 2u);
    EXPECT_EQ(next.log.back(), "Run started on m with d");
}

// A read that the run's end falls within answers from one reading of the
// clock: never stopped without the line that says so.
TEST_F(SimTraining, AReadAsTheRunEndsIsStoppedOnlyWithItsLastLine) {
    serve(40.0);
    ASSERT_TRUE(start());
    advance(12s - 2ms);  // the stop at 40 % of three 10 s epochs comes at 12 s
    tick_ms_ = 1;
    for (int i = 0; i < 5; ++i) {
        const auto status = read();
        if (!status.running) {
            EXPECT_EQ(status.log.back(), "Run stopped at step 12/30: no adapter saved") << i;
            return;
        }
    }
    FAIL() << "the run did not stop";
}

TEST_F(SimTraining, ARunThatEndedUnreadIsLoggedBeforeTheNextStarts) {
    serve();
    ASSERT_TRUE(start(1));
    advance(1h);
    ASSERT_TRUE(start(1));
    const auto log = read().log;
    ASSERT_EQ(log.size(), 13u);
    EXPECT_EQ(log[0], "Run started on m with d");
    EXPECT_TRUE(log[10].starts_with("Epoch 1/1, step 10/10: loss "));
    EXPECT_EQ(log[11], "Run finished: adapter saved");
    EXPECT_EQ(log[12], "Run started on m with d");
}

}  // namespace
}  // namespace kv
