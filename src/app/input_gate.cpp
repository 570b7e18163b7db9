/*
 * Decides by event kind whether input passes: releases and window events always pass, while moves,
 * presses, scrolls, keys and text pass only when no wait is in progress.
 */
#include "app/input_gate.h"

namespace kv::app {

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
            return !waiting_;
    }
    return true;
}

}  // namespace kv::app
