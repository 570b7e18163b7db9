#pragma once
// Runs frames of the interface: one Dear ImGui context with the widgets'
// state, the fonts and the style at the display's scale, and the steps of a
// frame in their order. The window (window_runner.h) and the tests' headless
// harness run their frames through it, each with a backend of its own.

#include <functional>
#include <memory>

#include "ui/ui_state.h"

struct ImGuiContext;

namespace kv::ui {

class GlyphAtlas;

// What differs between a window and no window.
class FrameBackend {
  public:
    virtual ~FrameBackend() = default;
    // The runner's context has been made and is current: set up what the
    // backend keeps in it. detach undoes it before the context goes.
    virtual void attach() {}
    virtual void detach() {}
    // Before each frame: the display's size, the time and the input, for
    // the interface drawn at `scale`.
    virtual void new_frame(float scale) = 0;
    // After each frame: draws what it drew.
    virtual void render() {}
    // The font atlas was built anew: its texture must be made again.
    virtual void fonts_rebuilt() {}
    // The largest texture side the renderer takes, in pixels; 0 for no limit
    // of its own.
    virtual int max_texture_side() const { return 0; }
};

// The steps of one frame.
struct FrameSteps {
    // Before the frame starts: the application's work that is not drawing,
    // which may wait on the outside world.
    std::function<void()> update;
    // The widgets, between the frame's start and its end.
    std::function<void()> draw;
};

// The faces the text is drawn with.
enum class FontChoice {
    // The program's: built-in faces and, for other scripts, the machine's.
    Program,
    // Dear ImGui's own small face: the same on every machine (tests).
    Builtin,
};

class FrameRunner {
  public:
    FrameRunner(FrameBackend& backend, float scale, FontChoice fonts);
    ~FrameRunner();
    FrameRunner(const FrameRunner&) = delete;
    FrameRunner& operator=(const FrameRunner&) = delete;

    // Makes the runner's context the current one.
    void make_current();

    // Draws the following frames at `scale` pixels per point: the fonts
    // rasterised anew and the style's sizes scaled. Between frames only.
    void set_scale(float scale);
    float scale() const { return scale_; }
    // Switches to the program's faces (for a runner started with the built-in one).
    // From the machine's fonts, or from those that `atlas` was made to look up.
    void use_program_fonts(std::unique_ptr<GlyphAtlas> atlas = nullptr);

    // Runs one frame: the update, then the widgets. True when the frame
    // asked for characters that the atlas lacked and the atlas was built anew
    // with them: a next frame shows them.
    bool frame(const FrameSteps& steps);

    UiState& ui() { return ui_; }
    const FontSet& fonts() const { return ui_.fonts; }
    // The program's glyphs, or nullptr with the built-in face.
    const GlyphAtlas* glyphs() const { return glyphs_.get(); }
    ImGuiContext* context() const { return context_; }

  private:
    void build_fonts();
    // Keeps the atlas within the largest texture the backend takes.
    void limit_atlas();

    FrameBackend& backend_;
    ImGuiContext* context_ = nullptr;
    UiState ui_;
    float scale_;
    std::unique_ptr<GlyphAtlas> glyphs_;
};

}  // namespace kv::ui
