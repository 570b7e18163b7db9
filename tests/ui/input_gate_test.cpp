/*
 * Tests a gate that admits every input event until an update outlasts its threshold. After such an
 * update, only releases, window focus and pointer entry pass, until the next poll reopens the
 * gate. Each frame reports the start and end of its update, then the poll.
 */
#include "app/input_gate.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

using namespace std::chrono_literals;

// The event kinds checked in each phase; a kind left out here goes untested.
constexpr app::InputEvent kAll[] = {
    app::InputEvent::PointerMove, app::InputEvent::PointerPress, app::InputEvent::PointerRelease,
    app::InputEvent::Scroll,      app::InputEvent::KeyPress,     app::InputEvent::KeyRelease,
    app::InputEvent::Text,        app::InputEvent::WindowFocus,  app::InputEvent::PointerEnter,
};

// The kinds admitted even after a block: moves, presses, scrolls and text are not.
bool passes_after_block(app::InputEvent event) {
    switch (event) {
        case app::InputEvent::PointerRelease:
        case app::InputEvent::KeyRelease:
        case app::InputEvent::WindowFocus:
        case app::InputEvent::PointerEnter:
            return true;
        default:
            return false;
    }
}

// A frame's update of `length`, then the event poll that follows it.
void update(app::InputGate& gate, Clock::duration length) {
    // A fixed start; only the gap between the two calls counts.
    const Instant start = Instant{} + 1h;
    gate.update_started(start);
    gate.update_ended(start + length);
}

TEST(InputGate, InputQueuedDuringABlockedUpdateIsDroppedOnce) {
    app::InputGate gate(100ms);
    for (const app::InputEvent event : kAll) {
        EXPECT_TRUE(gate.admits(event)) << "before any frame";
    }

    // 100ms equals the 100ms threshold, so an update exactly that long still admits everything.
    update(gate, 100ms);  // drawing, however slow, is no block
    for (const app::InputEvent event : kAll) {
        EXPECT_TRUE(gate.admits(event)) << static_cast<int>(event);
    }
    gate.events_polled();

    update(gate, 3s);  // a request that stalled
    for (const app::InputEvent event : kAll) {
        EXPECT_EQ(gate.admits(event), passes_after_block(event)) << static_cast<int>(event);
    }
    gate.events_polled();  // what queued up during the block is gone
    for (const app::InputEvent event : kAll) {
        EXPECT_TRUE(gate.admits(event)) << "after the poll " << static_cast<int>(event);
    }
}

}  // namespace
}  // namespace kv
