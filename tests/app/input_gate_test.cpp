#include "app/input_gate.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

constexpr app::InputEvent kAll[] = {
    app::InputEvent::PointerMove, app::InputEvent::PointerPress, app::InputEvent::PointerRelease,
    app::InputEvent::Scroll,      app::InputEvent::KeyPress,     app::InputEvent::KeyRelease,
    app::InputEvent::Text,        app::InputEvent::WindowFocus,  app::InputEvent::PointerEnter,
};

bool passes_during_a_wait(app::InputEvent event) {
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

// Only an action's wait drops input: a frame however slow to draw does not
// (the gate knows nothing of frames), and nothing is dropped once the wait
// is over, however long the window then stays idle.
TEST(InputGate, InputIsDroppedOnlyWhileAnActionWaits) {
    app::InputGate gate;
    for (const app::InputEvent event : kAll) {
        EXPECT_TRUE(gate.admits(event)) << "before any wait " << static_cast<int>(event);
    }
    gate.wait_started();
    for (const app::InputEvent event : kAll) {
        EXPECT_EQ(gate.admits(event), passes_during_a_wait(event)) << static_cast<int>(event);
    }
    gate.wait_ended();
    for (const app::InputEvent event : kAll) {
        EXPECT_TRUE(gate.admits(event)) << "after the wait " << static_cast<int>(event);
    }
}

}  // namespace
}  // namespace kv
