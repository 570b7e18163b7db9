#include "app/input_gate.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

using namespace std::chrono_literals;

constexpr InputEvent kAll[] = {
    InputEvent::PointerMove, InputEvent::PointerPress, InputEvent::PointerRelease,
    InputEvent::Scroll,      InputEvent::KeyPress,     InputEvent::KeyRelease,
    InputEvent::Text,        InputEvent::WindowFocus,  InputEvent::PointerEnter,
};

bool passes_after_block(InputEvent event) {
    switch (event) {
        case InputEvent::PointerRelease:
        case InputEvent::KeyRelease:
        case InputEvent::WindowFocus:
        case InputEvent::PointerEnter:
            return true;
        default:
            return false;
    }
}

// A frame's update of `length`, then the event poll that follows it.
void update(InputGate& gate, Clock::duration length) {
    const Instant start = Instant{} + 1h;
    gate.update_started(start);
    gate.update_ended(start + length);
}

TEST(InputGate, InputQueuedDuringABlockedUpdateIsDroppedOnce) {
    InputGate gate(100ms);
    for (const InputEvent event : kAll) {
        EXPECT_TRUE(gate.admits(event)) << "before any frame";
    }

    update(gate, 100ms);  // drawing, however slow, is no block
    for (const InputEvent event : kAll) {
        EXPECT_TRUE(gate.admits(event)) << static_cast<int>(event);
    }
    gate.events_polled();

    update(gate, 3s);  // a request that stalled
    for (const InputEvent event : kAll) {
        EXPECT_EQ(gate.admits(event), passes_after_block(event)) << static_cast<int>(event);
    }
    gate.events_polled();  // what queued up during the block is gone
    for (const InputEvent event : kAll) {
        EXPECT_TRUE(gate.admits(event)) << "after the poll " << static_cast<int>(event);
    }
}

}  // namespace
}  // namespace kv
