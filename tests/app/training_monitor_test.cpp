// The run monitor fed with tables of status reads on a test clock: the state
// line, the chart's points, where a new series begins, the end of a run,
// elapsed and remaining time; and when "Follow run" reads.

#include "app/training_monitor.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

#include "app/follow_schedule.h"
#include "app/run_figures.h"

namespace kv {
namespace app {
// Google Test finds this printer through argument-dependent lookup in namespace app, so a failed
// comparison prints each chart point as "(x, y)".
void PrintTo(const ChartPoint& point, std::ostream* out) {
    *out << "(" << point.x << ", " << point.y << ")";
}
}  // namespace app
namespace {

using namespace std::chrono_literals;
using app::ChartPoint;
using app::RunEnded;
using app::RunOutcome;
using core::TrainingStatus;

// A fixed instant far from the clock's epoch: every read is placed relative to it and never on the
// real clock.
const Instant kT0 = Instant{} + 100h;

// A read of a run still going: the first field is true, progress and loss are as given, and the
// epoch figures and the log stay empty.
TrainingStatus going(std::optional<float> pct, std::optional<float> loss) {
    return {true, pct, std::nullopt, std::nullopt, loss, {}};
}
// The same with the first field false: a run no longer going.
TrainingStatus ended(std::optional<float> pct, std::optional<float> loss) {
    return {false, pct, std::nullopt, std::nullopt, loss, {}};
}

struct Read {
    int at_s;  // seconds after kT0
    TrainingStatus status;
};

// One scripted run and what the monitor must show after its last read. A chart point is (progress,
// loss), or (seconds since the series began, loss) once a read lacks progress.
struct MonitorCase {
    const char* name;
    bool started_here;  // a start succeeded at kT0
    std::vector<Read> reads;
    std::string state_line;
    std::vector<ChartPoint> points;
    std::vector<RunEnded> ends;  // what the reads reported, in order
    int series_from_s;           // when the last series began
};

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// In the first case the read at 10 s has no loss and adds no point, and the two ended reads give
// one point and one end. In the second case the end carries 1.0 from the earlier read, because the
// ending read has no loss.
const MonitorCase kCases[] = {
    {"found running, then finished; repeats of the end add nothing",
     false,
     {{0, going(10, 2.0f)},
      {5, going(20, 1.5f)},
      {10, going(30, std::nullopt)},
      {15, ended(100, 0.4f)},
      {20, ended(100, 0.4f)}},
     "Run: finished",
     {{10, 2.0f}, {20, 1.5f}, {100, 0.4f}},
     {{RunOutcome::Finished, 0.4f}},
     0},
    {"stopped below 100 without a loss: the last loss seen",
     false,
     {{0, going(40, 1.0f)}, {5, ended(45, std::nullopt)}},
     "Run: stopped",
     {{40, 1.0f}},
     {{RunOutcome::Stopped, 1.0f}},
     0},
    {"ended without progress counts as stopped",
     false,
     {{0, going(std::nullopt, std::nullopt)}, {5, ended(std::nullopt, std::nullopt)}},
     "Run: stopped",
     {},
     {{RunOutcome::Stopped, std::nullopt}},
     0},
    {"found already ended: no end reported",
     false,
     {{0, ended(100, 0.3f)}},
     "Run: finished",
     {{100, 0.3f}},
     {},
     0},
    {"lower progress: a run started elsewhere begins a new series",
     false,
     {{0, going(80, 0.5f)}, {5, going(10, 2.1f)}, {10, going(12, 2.0f)}},
     "Run: running",
     {{10, 2.1f}, {12, 2.0f}},
     {},
     5},
    {"going again after an end begins a new series",
     false,
     {{0, going(30, 1.2f)}, {5, ended(40, 1.0f)}, {10, going(60, 0.9f)}},
     "Run: running",
     {{60, 0.9f}},
     {{RunOutcome::Stopped, 1.0f}},
     10},
    {"a loss without progress charts every point against time",
     false,
     {{0, going(10, 2.0f)}, {5, going(std::nullopt, 1.8f)}, {12, going(std::nullopt, 1.7f)}},
     "Run: running",
     {{0, 2.0f}, {5, 1.8f}, {12, 1.7f}},
     {},
     0},
    {"figures that are not finite are not charted",
     false,
     {{0, going(10, kInf)}, {5, going(20, kNaN)}, {10, going(30, 0.8f)}},
     "Run: running",
     {{30, 0.8f}},
     {},
     0},
    {"started here and already ended at the first read",
     true,
     {{3, ended(100, 0.35f)}},
     "Run: finished",
     {{100, 0.35f}},
     {{RunOutcome::Finished, 0.35f}},
     0},
};

TEST(TrainingMonitor, ReadsGiveStateLinePointsAndEnds) {
    for (const MonitorCase& c : kCases) {
        SCOPED_TRACE(c.name);
        app::TrainingMonitor monitor;
        EXPECT_EQ(monitor.state_line(), "");
        // With a start made here, a run already ended at the first read reports its end. The case
        // found already ended without a start reports none.
        if (c.started_here) {
            monitor.start_succeeded(kT0);
        }
        std::vector<RunEnded> ends;
        for (const Read& read : c.reads) {
            // An end comes back only from the read that first sees the run no longer going.
            if (auto end =
                    monitor.status_read(kT0 + std::chrono::seconds(read.at_s), read.status)) {
                ends.push_back(*end);
            }
        }
        EXPECT_EQ(monitor.state_line(), c.state_line);
        EXPECT_EQ(monitor.series().loss_points(), c.points);
        EXPECT_EQ(ends, c.ends);
        // first_seen marks where the last series began: 5 s when progress fell from 80 to 10, and
        // 10 s when the run went again after an end.
        EXPECT_EQ(monitor.series().first_seen(), kT0 + std::chrono::seconds(c.series_from_s));
        EXPECT_EQ(monitor.status(), c.reads.back().status);
    }
}

TEST(TrainingMonitor, FailedReadsAndAStartThatDropsThePreviousRunsFigures) {
    app::TrainingMonitor monitor;
    TrainingStatus with_log = ended(100, 0.3f);
    with_log.log = {"Run started", "Run finished: adapter saved"};
    monitor.status_read(kT0, going(90, 0.4f));
    monitor.status_read(kT0 + 5s, with_log);
    EXPECT_EQ(monitor.log(), with_log.log);

    // A failed read keeps what the last one showed.
    monitor.read_failed("Network error: error sending request");
    // A failed read only sets the error; the state line and both chart points from the earlier
    // reads stay.
    EXPECT_EQ(monitor.error(), "Network error: error sending request");
    EXPECT_EQ(monitor.state_line(), "Run: finished");
    EXPECT_EQ(monitor.series().loss_points().size(), 2u);

    // A successful start drops the previous run's figures and starts the elapsed time, so 65 s
    // minus 60 s prints 0:05.
    monitor.start_succeeded(kT0 + 60s);
    EXPECT_EQ(monitor.error(), std::nullopt);
    EXPECT_EQ(monitor.status(), std::nullopt);
    EXPECT_EQ(monitor.state_line(), "");
    EXPECT_TRUE(monitor.log().empty());
    EXPECT_TRUE(monitor.series().samples().empty());
    EXPECT_EQ(monitor.time_line(kT0 + 65s), "Elapsed 0:05");

    // The new run's first read: its progress is far below the last run's,
    // and that is no reason for yet another series.
    monitor.read_failed("API error: Training status failed: 502 Bad Gateway");
    // The next good read clears the failed read's error; the series begun by the start stays and
    // holds only this read's point.
    EXPECT_EQ(monitor.status_read(kT0 + 70s, going(5, 2.4f)), std::nullopt);
    EXPECT_EQ(monitor.error(), std::nullopt);
    EXPECT_EQ(monitor.series().first_seen(), kT0 + 60s);
    EXPECT_EQ(monitor.series().loss_points(), (std::vector<ChartPoint>{{5, 2.4f}}));
}

TEST(TrainingMonitor, ElapsedAndTimeLeftFromTheProgressRate) {
    app::TrainingMonitor monitor;
    monitor.start_succeeded(kT0);
    monitor.status_read(kT0 + 10s, going(10, 2.0f));
    // One read with progress gives no rate, so only the 12 s since the start is told.
    EXPECT_EQ(monitor.time_line(kT0 + 12s), "Elapsed 0:12");  // one read with progress
    monitor.status_read(kT0 + 20s, going(std::nullopt, 1.9f));
    // The read at 20 s has no progress and is left out of the rate, which comes from 10 % at 10 s
    // and 30 % at 30 s.
    monitor.status_read(kT0 + 30s, going(30, 1.5f));
    // 20 % in 20 s: 70 % take 70 s from the last read, 10 of which have passed.
    EXPECT_EQ(monitor.time_line(kT0 + 40s), "Elapsed 0:40, about 1:00 left");
    // Past the estimated end the time left stays at 0:00, and an hour or more prints as H:MM:SS.
    EXPECT_EQ(monitor.time_line(kT0 + 1h), "Elapsed 1:00:00, about 0:00 left");

    // Ended: the elapsed time stops at the read that found the end.
    monitor.status_read(kT0 + 100s, ended(100, 0.4f));
    // The end was found 100 s after the start, so 1:40 is printed however late the line is asked
    // for.
    EXPECT_EQ(monitor.time_line(kT0 + 500s), "Elapsed 1:40");

    // No progress made, or a run never seen going: nothing to tell.
    app::TrainingMonitor stalled;
    stalled.status_read(kT0, going(50, 1.0f));
    stalled.status_read(kT0 + 5s, going(50, 1.0f));
    // Progress that did not move gives no rate. With no start here, the elapsed time counts from
    // the first read, 6 s before.
    EXPECT_EQ(stalled.time_line(kT0 + 6s), "Elapsed 0:06");
    app::TrainingMonitor found_ended;
    found_ended.status_read(kT0, ended(40, 1.0f));
    EXPECT_EQ(found_ended.time_line(kT0 + 6s), "");
    // So slow that the estimate would mean nothing.
    app::TrainingMonitor crawling;
    crawling.status_read(kT0, going(0, 1.0f));
    crawling.status_read(kT0 + 1h, going(0.0001f, 1.0f));
    // 0.0001 % in an hour would leave about a million hours for the rest, and no estimate is
    // given.
    EXPECT_EQ(crawling.series().time_left(kT0 + 1h), std::nullopt);
}

// One read more than kMaxRunSamples must leave at most that many samples, but at least half of
// them, and keep both the first and the latest read.
TEST(TrainingMonitor, ALongRunKeepsABoundedSeries) {
    app::RunSeries series(kT0);
    const std::size_t reads = app::kMaxRunSamples + 1;
    for (std::size_t i = 0; i < reads; ++i) {
        // Progress rises evenly toward 100, so no read falls below the one before.
        const float pct = 100.0f * static_cast<float>(i) / static_cast<float>(reads);
        series.add(kT0 + std::chrono::seconds(5 * i), going(pct, 1.0f));
    }
    ASSERT_LE(series.samples().size(), app::kMaxRunSamples);
    EXPECT_GE(series.samples().size(), app::kMaxRunSamples / 2);
    EXPECT_EQ(series.samples().front().at, kT0);
    EXPECT_EQ(series.samples().back().at, kT0 + std::chrono::seconds(5 * (reads - 1)));
}

TEST(TrainingMonitor, EndNoticeSaysHowTheRunEndedWithTheLastLoss) {
    // The loss prints with four decimals, 0.30125 as 0.3013; without a loss the body says none was
    // reported.
    const auto finished = app::run_ended_notice({RunOutcome::Finished, 0.30125f});
    EXPECT_EQ(finished.title, "Training finished");
    EXPECT_EQ(finished.body, "Last loss: 0.3013");
    const auto stopped = app::run_ended_notice({RunOutcome::Stopped, std::nullopt});
    EXPECT_EQ(stopped.title, "Training stopped");
    EXPECT_EQ(stopped.body, "No loss was reported");
}

TEST(RunFigures, PrintedAsTheFineTuneTabPrintsThem) {
    struct Case {
        TrainingStatus status;
        std::optional<float> fill;
        std::optional<std::string> percent, epoch, loss;
    };
    // 42.6 fills 0.426 of the bar and prints 43%. 150 prints as it is but fills only the whole
    // bar, 2.5 prints 2%, and -4 fills nothing. An epoch line needs both epoch figures, and an
    // empty status gives nothing.
    const Case cases[] = {
        {{true, 42.6f, 2, 3, 0.5f, {}}, 0.426f, "43%", "Epoch 2 / 3", "Loss: 0.5000"},
        {{true, 150.0f, 2, std::nullopt, std::nullopt, {}}, 1.0f, "150%", {}, {}},
        {{true, 2.5f, std::nullopt, 3, std::nullopt, {}}, 0.025f, "2%", {}, {}},
        {{false, -4.0f, {}, {}, {}, {}}, 0.0f, "-4%", {}, {}},
        {{}, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        const app::RunFigures figures = app::run_figures(c.status);
        // Presence is compared first, then the fill within a float tolerance, because 42.6 over
        // 100 is not exact in float.
        EXPECT_EQ(figures.bar_fill.has_value(), c.fill.has_value());
        if (figures.bar_fill && c.fill) {
            EXPECT_FLOAT_EQ(*figures.bar_fill, *c.fill);
        }
        EXPECT_EQ(figures.percent, c.percent);
        EXPECT_EQ(figures.epoch, c.epoch);
        EXPECT_EQ(figures.loss, c.loss);
    }
}

TEST(FollowSchedule, ReadsAtOnceWhenTickedThenFiveSecondsAfterEachRead) {
    app::FollowSchedule follow;
    EXPECT_EQ(follow.next_read(), std::nullopt);  // unticked: the loop may sleep
    EXPECT_FALSE(follow.due(kT0));

    follow.set_following(true, kT0);
    EXPECT_TRUE(follow.due(kT0));
    follow.read_started();
    EXPECT_EQ(follow.next_read(), std::nullopt);  // one read at a time
    EXPECT_FALSE(follow.due(kT0 + 1h));
    follow.read_finished(kT0 + 2s);  // a slow core: the period counts from here
    // The next read is five seconds after the read finished at 2 s, not after it started.
    EXPECT_EQ(follow.next_read(), kT0 + 7s);
    EXPECT_FALSE(follow.due(kT0 + 7s - 1ms));
    EXPECT_TRUE(follow.due(kT0 + 7s));

    // A read by the button counts as a read.
    follow.read_started();
    follow.read_finished(kT0 + 4s);
    EXPECT_EQ(follow.next_read(), kT0 + 9s);
    // Ticking again while ticked changes nothing.
    follow.set_following(true, kT0 + 5s);
    EXPECT_EQ(follow.next_read(), kT0 + 9s);

    // A start from this window is read at once.
    follow.start_succeeded(kT0 + 6s);
    // A start makes a read due at once, even though the next timed read is at 9 s.
    EXPECT_TRUE(follow.due(kT0 + 6s));

    follow.set_following(false, kT0 + 7s);
    EXPECT_EQ(follow.next_read(), std::nullopt);
    EXPECT_FALSE(follow.due(kT0 + 1h));
    follow.set_following(true, kT0 + 1h);
    // Unticking dropped the planned read; ticking again plans one for the instant of the tick.
    EXPECT_EQ(follow.next_read(), kT0 + 1h);
}

}  // namespace
}  // namespace kv
