#include "ui/keyboard.h"

#include <imgui.h>
#include <imgui_internal.h>

#include "ui/ui_state.h"

namespace kv::ui {

void enable_keyboard(ImGuiIO& io) {
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
}

// Dear ImGui makes a Tab press into a tabbing request while it starts the
// frame and scores the widgets for it as they are drawn, counting only the
// ones that take text. The request is widened here, before any widget: the
// flag its own SetKeyboardFocusHere uses makes every widget a stop, and Tab
// moves on from the widget that shows the keyboard focus instead of going
// back to the first. With no focus shown (a new window, or the pointer in
// use) it still goes to the first widget, and Shift+Tab to the last.
namespace {

// A widget held from the keyboard (a slider after Space: its value moves with
// the arrows until Space or Escape) keeps the pointer from every other widget
// while it is held: clicks and hovering do nothing, and the window looks
// hung. A click anywhere lets it go first and then acts as the click it is.
// A text field being edited is not let go here: it ends its editing on a
// click elsewhere itself.
void release_keyboard_hold(ImGuiContext& g) {
    if (g.ActiveId == 0 || g.ActiveIdSource != ImGuiInputSource_Nav ||
        g.InputTextState.ID == g.ActiveId) {
        return;
    }
    for (const bool clicked : g.IO.MouseClicked) {
        if (clicked) {
            ImGui::ClearActiveID();
            return;
        }
    }
}

}  // namespace

void begin_keyboard_frame() {
    ImGuiContext& g = *GImGui;
    release_keyboard_hold(g);
    bool& tabbing = ui_state().tabbing;
    tabbing = g.NavMoveSubmitted && g.NavMoveScoringItems &&
              (g.NavMoveFlags & ImGuiNavMoveFlags_Tabbing) != 0 &&
              (g.NavMoveFlags & ImGuiNavMoveFlags_FocusApi) == 0;
    if (!tabbing) {
        return;
    }
    g.NavMoveFlags |= ImGuiNavMoveFlags_FocusApi;
    if (g.NavTabbingDir == 0 && g.NavId != 0 && !g.NavDisableHighlight) {
        g.NavTabbingDir = +1;
    }
}

void end_keyboard_frame() {
    ImGuiContext& g = *GImGui;
    bool& tabbing = ui_state().tabbing;
    // Moving forward from a widget that this frame did not draw (its tab
    // was left, say): start again at the first widget.
    if (tabbing && g.NavMoveScoringItems && g.NavTabbingDir == +1 && !g.NavIdIsAlive) {
        g.NavTabbingCounter = 1;
    }
    tabbing = false;
}

}  // namespace kv::ui
