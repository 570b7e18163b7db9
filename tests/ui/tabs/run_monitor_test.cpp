// "Follow run" and the run monitor of the Fine-tune tab, through the whole
// application on a test clock: when the status is read, what the section
// shows and charts, and a run found again by a program started anew.

#include <gtest/gtest.h>

#include "app/run_figures.h"
#include "run_monitor_fixtures.h"

namespace kv {
namespace {

using namespace std::chrono_literals;
using test::Lines;
using test::UiHarness;

// A single scripted answer is repeated for every read, so each read shows the same running run;
// the test counts reads on the core's side to check exactly when the monitor reads.
TEST(RunMonitor, FollowReadsAtOnceThenEveryFiveSecondsWhateverTheTab) {
    test::ScriptedCore core({R"({"running":true,"progress_pct":10,"loss":2.0})"});
    test::TestClock clock;
    app::GatewayApp app(test::on_fine_tune(core.url()), test::services_on(clock));
    UiHarness ui(app);

    EXPECT_TRUE(test::has_line(ui.frame(), "check Follow run")) << "unticked at start";
    // With no wake time asked for, the frame loop gets no timer and draws only on input.
    EXPECT_EQ(app.next_wake(), std::nullopt) << "unticked, the frame loop sleeps";
    // The tick alone reads nothing: reads happen inside frames, so the count stays at 0 and no
    // section is drawn until the next frame.
    ui.click("Follow run");
    EXPECT_EQ(core.reads(), 0u);
    EXPECT_EQ(test::section(ui.last()), Lines{}) << "no section before a read";

    const auto& first = ui.frame();
    EXPECT_EQ(core.reads(), 1u) << "read in the frame after the tick";
    EXPECT_TRUE(test::has_line(first, "check* Follow run"));
    EXPECT_EQ(test::drawn_line(test::section(first), 0), "heading Run: running");
    // The wake time is the last read plus five seconds, so the frame loop wakes exactly when the
    // next read is due.
    EXPECT_EQ(app.next_wake(), clock.now + 5s);

    // 4999 ms is one millisecond short of due, so that frame does not read. Adding 1 ms makes the
    // first of the next two frames read. The second frame, at the same time, does not read again,
    // which gives 2 reads and not 3.
    clock.now += 4999ms;
    ui.frame();
    EXPECT_EQ(core.reads(), 1u);
    clock.now += 1ms;
    ui.frame();
    ui.frame();
    EXPECT_EQ(core.reads(), 2u) << "five seconds after the last read, once";

    // The Cloud tab hides the section, but reading is tied to the tick and not to the drawn tab.
    ui.click("☁️ Cloud");
    clock.now += 5s;
    ui.frame();
    EXPECT_EQ(core.reads(), 3u) << "on another tab too";

    // The check box is drawn on the Fine-tune tab, so the test goes back there to untick it. After
    // an hour with nothing read, the last status is still drawn.
    ui.click("⚙️ Fine-tune");
    ui.click("Follow run");
    EXPECT_EQ(app.next_wake(), std::nullopt);
    clock.now += 1h;
    ui.frame();
    EXPECT_EQ(core.reads(), 3u) << "unticked, nothing is read";
    EXPECT_EQ(test::drawn_line(test::section(ui.last()), 0), "heading Run: running")
        << "the last read stays";
}

// The first program starts the run and is destroyed at the end of the block. The second program,
// on the same core, must find the run only by reading its status.
TEST(RunMonitor, AProgramStartedAnewFindsTheRunGoingOnTheCore) {
    test::SimCore core(10s);
    test::TestClock clock;
    {
        app::GatewayApp before(test::on_fine_tune(core.url()), test::services_on(clock));
        UiHarness ui(before);
        ui.click("▶ Start Training");
        ASSERT_TRUE(before.training_state.running) << before.training_state.error.value_or("");
    }
    // The simulator's clock moves only by advance(), separate from the application's test clock.
    core.advance(12s);  // 12 of 30 steps
    clock.now += 1h;

    app::GatewayApp after(test::on_fine_tune(core.url()), test::services_on(clock));
    UiHarness ui(after);
    ui.frame();
    ui.click("Follow run");
    const auto& found = ui.frame();
    // This separate read happens at the same simulator moment as the frame's read, so its figures
    // match what the frame drew.
    const core::TrainingStatus expected = core.read();
    ASSERT_TRUE(expected.loss);
    // The section is expected to begin with the heading, the figure lines and the elapsed time,
    // compared as a prefix because chart and log lines follow. Elapsed is 0:00 although the run
    // has gone on for 12 s on the core, since this program only now first sees it.
    Lines head{"heading Run: running"};
    for (const auto& line : test::figure_lines(expected)) {
        head.push_back(line);
    }
    head.emplace_back("label Elapsed 0:00");
    const Lines shown = test::section(found);
    ASSERT_GE(shown.size(), head.size());
    EXPECT_EQ(Lines(shown.begin(), shown.begin() + static_cast<long>(head.size())), head);
    // 12 of 30 steps gives 40%; with 10 s epochs, 12 s falls in the second of three.
    EXPECT_EQ(head[1], "bar 40%");
    EXPECT_EQ(head[2], "label Epoch 2 / 3");
    EXPECT_TRUE(
        test::has_line(found, "chart Last loss " + app::loss_text(*expected.loss) + " at 40%"));
    EXPECT_TRUE(test::has_line(found, "label " + expected.log.back())) << "the core's log";
    // That label is shown only by a program that made a start itself.
    EXPECT_FALSE(test::has_line(found, "label Training in progress...")) << "no start made here";

    // The run goes on on the core: a start from here is refused.
    ui.click("▶ Start Training");
    // The core answers 409 Conflict, and the error is drawn in red.
    EXPECT_TRUE(test::has_line(ui.frame(),
                               "label(255,0,0) API error: Start training failed: 409 Conflict"));

    // Read on: the time left once two reads show progress, then the end.
    core.advance(6s);
    // Six more simulator seconds give 18 of 30 steps, so 60%. Progress going from 40% to 60% in 5
    // s of the app's clock puts the remaining 40% at about 10 s, which is the "about 0:10 left".
    clock.now += 5s;
    EXPECT_TRUE(test::has_line(ui.frame(), "label Elapsed 0:05, about 0:10 left"));
    // A minute carries the simulator past the run's end, so the next read shows it finished.
    core.advance(1min);
    clock.now += 5s;
    EXPECT_EQ(test::drawn_line(test::section(ui.frame()), 0), "heading Run: finished");
}

// What a series of status reads puts on the chart: each read a point, the
// values as the pointer shows them.
TEST(RunMonitor, TheChartPlotsEveryReadOfTheCurrentRun) {
    // Each case gives the core's answers in order, the point texts the pointer would show, and the
    // chart's own caption after the last read.
    const struct {
        const char* name;
        Lines bodies;  // one read each, five seconds apart
        Lines points;
        std::string chart;
    } cases[] = {
        {"the loss against progress; a read without a loss adds no point",
         {R"({"running":true,"progress_pct":0})",
          R"({"running":true,"progress_pct":10,"loss":2.5})",
          R"({"running":true,"progress_pct":20.5,"loss":1.75})",
          R"({"running":false,"progress_pct":100,"loss":0.3})"},
         {"10%: loss 2.5000", "20.5%: loss 1.7500", "100%: loss 0.3000"},
         "Last loss 0.3000 at 100%"},
        {"a failed read adds nothing and the points stay",
         {R"({"running":true,"progress_pct":10,"loss":2.5})", "HTTP 502",
          R"({"running":true,"progress_pct":30,"loss":1.5})"},
         {"10%: loss 2.5000", "30%: loss 1.5000"},
         "Last loss 1.5000 at 30%"},
        {"a lower progress begins a new series: a run started elsewhere",
         {R"({"running":true,"progress_pct":80,"loss":0.5})",
          R"({"running":true,"progress_pct":10,"loss":2.1})", R"([true,12,1,3,2.0,["step"]])"},
         {"10%: loss 2.1000", "12%: loss 2.0000"},
         "Last loss 2.0000 at 12%"},
        {"a loss without progress: every point against the time since the run was first seen",
         {R"({"running":true,"progress_pct":10,"loss":2.0})", R"({"running":true,"loss":1.8})",
          R"({"running":true,"loss":1.6})"},
         {"0:00: loss 2.0000", "0:05: loss 1.8000", "0:10: loss 1.6000"},
         "Last loss 1.6000 at 0:10"},
    };
    // In the third case, going from 80% to 10% clears the earlier point. In the fourth, once reads
    // lack progress, every point, the first included, is placed by the time since the run was
    // first seen: 0:00, 0:05, 0:10.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScriptedCore core(c.bodies);
        test::TestClock clock;
        app::GatewayApp app(test::on_fine_tune(core.url()), test::services_on(clock));
        UiHarness ui(app);
        ui.click("Follow run");
        // Moving the clock by exactly five seconds between frames makes each frame do one read.
        // The ASSERT stops a case as soon as the count drifts.
        for (std::size_t read = 1; read <= c.bodies.size(); ++read) {
            ui.frame();
            ASSERT_EQ(core.reads(), read);
            clock.now += 5s;
        }
        // The last drawn frame is the one made by the final read; the clock moved after it, but no
        // frame followed.
        const auto& drawn = ui.last();
        EXPECT_EQ(test::texts_of(drawn, ui::ItemKind::ChartPoint), c.points);
        EXPECT_EQ(test::texts_of(drawn, ui::ItemKind::Chart), Lines{c.chart});
    }
}

// The pointer on a point shows its values, at either scale; away from the
// points nothing shows.
TEST(RunMonitor, PointingAtAPointShowsItsValues) {
    // Running at scale 1 and scale 2 checks that pointing is matched in scaled coordinates.
    for (const float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        test::ScriptedCore core({R"({"running":true,"progress_pct":25,"loss":1.25})",
                                 R"({"running":true,"progress_pct":50,"loss":0.75})"});
        test::TestClock clock;
        app::GatewayApp app(test::on_fine_tune(core.url()), test::services_on(clock));
        UiHarness ui(app, scale);
        ui.click("Follow run");
        ui.frame();
        clock.now += 5s;
        const auto& drawn = ui.frame();
        // The first chart point drawn is the one from the first read, at 25%.
        const auto point = std::find_if(drawn.items.begin(), drawn.items.end(), [](const auto& i) {
            return i.kind == ui::ItemKind::ChartPoint;
        });
        ASSERT_NE(point, drawn.items.end());
        const float x = point->rect.x0;
        const float y = point->rect.y0;
        EXPECT_TRUE(test::has_line(ui.point_at(x + 3.0f * scale, y - 3.0f * scale),
                                   "label 25%: loss 1.2500"));
        // Twelve scaled units to the right of the point is far enough that no value is shown.
        EXPECT_FALSE(test::has_line(ui.point_at(x + 12.0f * scale, y), "label 25%: loss 1.2500"));
        // This checks that the chart's geometry holds no NaN or infinite coordinates.
        EXPECT_TRUE(ui.all_vertices_finite());
    }
}

// The button's reads feed the monitor too, but only a followed run's end is
// told; the Part's block beside it stays as it always was.
TEST(RunMonitor, ReadsByTheButtonShowTheRunAndTellNothing) {
    test::SimCore core(3s);
    test::TestClock clock;
    Lines notices;
    // Notices are collected as "title: body". Follow run is never ticked here, so only the button
    // reads.
    app::GatewayApp app(test::on_fine_tune(core.url()), test::services_on(clock, &notices));
    UiHarness ui(app);
    ui.click("▶ Start Training");
    // Starting does not read the status; the section appears only after the first refresh.
    EXPECT_EQ(test::section(ui.frame()), Lines{}) << "no read yet";
    ui.click("🔄 Refresh Status");
    EXPECT_EQ(test::drawn_line(test::section(ui.frame()), 0), "heading Run: running");
    // Ten simulator seconds carry the 3 s epoch run past its end before the second refresh.
    core.advance(10s);
    clock.now += 10s;
    ui.click("🔄 Refresh Status");
    const auto& ended = ui.frame();
    EXPECT_EQ(test::drawn_line(test::section(ended), 0), "heading Run: finished");
    // The start made here keeps its own label beside the monitor. Elapsed counts the 10 s between
    // the two button reads.
    EXPECT_TRUE(test::has_line(ended, "label Training in progress..."));
    EXPECT_TRUE(test::has_line(ended, "label Elapsed 0:10"));
    EXPECT_EQ(notices, Lines{});
}

}  // namespace
}  // namespace kv
