/*
 * Runs the interface's frames in one Dear ImGui context. The constructor makes and sets up that
 * context, chooses the program's glyph atlas or Dear ImGui's own face, builds the fonts and scales
 * the style, and only then lets the backend attach. Each frame makes the context current, runs the
 * update, then the backend's new frame, the widgets between NewFrame and Render, and the backend's
 * render. When drawn text asked for new characters, the fonts are rebuilt after Render and the
 * backend remakes its texture; set_scale and use_program_fonts rebuild the same way.
 */
#include "ui/frame_runner.h"

#include <imgui.h>

#include "ui/fonts.h"
#include "ui/keyboard.h"
#include "ui/scaled_style.h"

namespace kv::ui {
namespace {

// Text size in points: the program's face, and Dear ImGui's own, which is
// drawn at exactly twice its size at scale 2.
constexpr float kProgramFontPoints = 15.0f;
constexpr float kBuiltinFontPoints = 13.0f;

}  // namespace

FrameRunner::FrameRunner(FrameBackend& backend, float scale, FontChoice fonts)
    : backend_(backend), scale_(scale) {
    IMGUI_CHECKVERSION();
    context_ = ImGui::CreateContext();
    make_current();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing of the window is remembered
    io.LogFilename = nullptr;
    enable_keyboard(io);
    if (fonts == FontChoice::Program) {
        // Characters that drawn text needs beyond the start-up set are added
        // between frames.
        glyphs_ = std::make_unique<GlyphAtlas>();
        ui_.glyphs = glyphs_.get();
        // Before build_fonts, so the first build already keeps within the renderer's texture side.
        limit_atlas();
    }
    build_fonts();
    apply_scale(scale_);
    backend_.attach();
}

FrameRunner::~FrameRunner() {
    // Another runner's context may be current; detach and DestroyContext must act on this one.
    make_current();
    backend_.detach();
    ImGui::DestroyContext(context_);
}

void FrameRunner::make_current() {
    ImGui::SetCurrentContext(context_);
    attach_ui_state(ui_);
}

void FrameRunner::limit_atlas() {
    if (const int side = backend_.max_texture_side(); side > 0) {
        glyphs_->set_max_texture_side(side);
    }
}

void FrameRunner::build_fonts() {
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    if (glyphs_) {
        ui_.fonts = glyphs_->build(atlas, kProgramFontPoints * scale_);
        return;
    }
    atlas.Clear();
    ImFontConfig font;
    font.SizePixels = kBuiltinFontPoints * scale_;
    atlas.AddFontDefault(&font);
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // Builds the atlas now, so the backend finds a finished texture.
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
    ui_.fonts = {};
}

void FrameRunner::set_scale(float scale) {
    make_current();
    scale_ = scale;
    build_fonts();
    backend_.fonts_rebuilt();
    apply_scale(scale_);
}

void FrameRunner::use_program_fonts(std::unique_ptr<GlyphAtlas> atlas) {
    make_current();
    // A null atlas means the machine's fonts.
    glyphs_ = atlas ? std::move(atlas) : std::make_unique<GlyphAtlas>();
    ui_.glyphs = glyphs_.get();
    limit_atlas();
    build_fonts();
    backend_.fonts_rebuilt();
}

bool FrameRunner::frame(const FrameSteps& steps) {
    make_current();
    if (steps.update) {
        steps.update();
    }
    backend_.new_frame(scale_);
    ImGui::NewFrame();
    ui_.layouts.clear();
    begin_keyboard_frame();
    steps.draw();
    end_keyboard_frame();
    ImGui::Render();
    backend_.render();
    // Only after Render: building between NewFrame and Render is not allowed.
    if (glyphs_ && glyphs_->needs_rebuild()) {
        build_fonts();
        backend_.fonts_rebuilt();
        return true;
    }
    return false;
}

}  // namespace kv::ui
