#include "app/input_gate.h"

namespace kv::app {

InputGate::InputGate(Clock::duration blocked_after) : blocked_after_(blocked_after) {}

void InputGate::update_started(Instant at) {
    update_start_ = at;
}

void InputGate::update_ended(Instant at) {
    if (at - update_start_ > blocked_after_) {
        dropping_ = true;
    }
}

bool InputGate::admits(InputEvent event) const {
    switch (event) {
        case InputEvent::PointerRelease:
        case InputEvent::KeyRelease:
        case InputEvent::WindowFocus:
        case InputEvent::PointerEnter:
            return true;
        case InputEvent::PointerMove:
        case InputEvent::PointerPress:
        case InputEvent::Scroll:
        case InputEvent::KeyPress:
        case InputEvent::Text:
            return !dropping_;
    }
    return true;
}

void InputGate::events_polled() {
    dropping_ = false;
}

}  // namespace kv::app
