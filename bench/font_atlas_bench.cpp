// Prints what building the program's font atlas costs: the time to add the
// faces and rasterise them, and the size of the texture that the first frame
// uploads.
//
//   bench_font_atlas [rounds] [display scale]

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ui/fonts.h"

namespace {

using Milliseconds = std::chrono::duration<double, std::milli>;
constexpr float kFontPoints = 15.0f;  // as the window uses

// The process's resident high-water mark in KiB (VmHWM), 0 when unknown.
long peak_resident_kib() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmHWM:") {
            status >> value;
            return value;
        }
        status.ignore(1 << 10, '\n');
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    // The window rasterises the text at its display scale (2 at 192 dpi).
    const float scale = argc > 2 ? std::clamp(std::strtof(argv[2], nullptr), 0.5f, 4.0f) : 1.0f;
    std::vector<double> costs;
    int width = 0;
    int height = 0;
    int glyphs = 0;
    const long peak_before = peak_resident_kib();
    long peak_after_first = 0;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        ImFontAtlas atlas;
        kv::ui::GlyphAtlas glyph_atlas;
        const kv::ui::FontSet fonts = glyph_atlas.build(atlas, kFontPoints * scale);
        unsigned char* pixels = nullptr;
        atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
        costs.push_back(Milliseconds(std::chrono::steady_clock::now() - start).count());
        if (i == 0) {
            peak_after_first = peak_resident_kib();
        }
        glyphs = 0;
        for (const ImFont* font : {fonts.body, fonts.heading, fonts.masked}) {
            glyphs += font != nullptr ? font->Glyphs.Size : 0;
        }
    }
    // The first build is the one the program pays at start: the faces' pages
    // are not yet read in.
    const double first = costs.front();
    std::sort(costs.begin(), costs.end());
    std::printf(
        "font atlas at scale %g: first %.2f ms  median %.2f ms  min %.2f ms  max %.2f ms  (%d "
        "rounds)\n",
        static_cast<double>(scale), first, costs[costs.size() / 2], costs.front(), costs.back(),
        rounds);
    std::printf(
        "texture %d x %d (%.1f MiB as RGBA), %d glyphs, first build raised VmHWM by %.1f MiB\n",
        width, height, static_cast<double>(width) * height * 4 / (1024.0 * 1024.0), glyphs,
        static_cast<double>(peak_after_first - peak_before) / 1024.0);
    return 0;
}
