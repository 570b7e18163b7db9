#pragma once
// The window from the keyboard: Dear ImGui's keyboard navigation (the arrows
// move between widgets, Space presses the focused one, Escape leaves a text
// field), with Tab and Shift+Tab moving through every widget in drawing
// order, not only through the text fields and sliders as Dear ImGui does.

struct ImGuiIO;

namespace kv::ui {

// Turns keyboard navigation on; once, when the context is made.
void enable_keyboard(ImGuiIO& io);

// Call right after ImGui::NewFrame and before any widget: a Tab press of
// this frame moves to the next (Shift: the previous) widget of any kind, and
// a click lets go of a widget held from the keyboard.
void begin_keyboard_frame();
// Call after the last widget of the frame.
void end_keyboard_frame();

}  // namespace kv::ui
