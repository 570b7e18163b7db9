#include "ui/glyph_raster.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace kv::ui {
namespace {

// A pictograph drawn from outlines fills this share of the line: outlines
// have no margin of their own, colour bitmaps carry one.
constexpr float kOutlineFill = 0.9f;

// Loading flags of the machine's faces drawn as text: the face's own hints
// (FreeType's auto-hinter surveys every glyph of a face as it loads it), light.
constexpr FT_Int32 kTextLoadFlags = FT_LOAD_NO_BITMAP | FT_LOAD_NO_AUTOHINT | FT_LOAD_TARGET_LIGHT;

constexpr int kMaxImageSide = 1024;  // whatever the size, no glyph image is larger

long ceil_pixels(FT_Pos value) {
    return (value + 63) / 64;
}

// Sizes the face as Dear ImGui's FreeType builder does: the ascender to the
// descender spans the whole pixels of `pixel_size`.
bool size_face(FT_Face face, float pixel_size) {
    FT_Size_RequestRec request{};
    request.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;
    request.height = static_cast<FT_Long>(static_cast<unsigned>(pixel_size)) * 64;
    return FT_Request_Size(face, &request) == 0;
}

// A colour channel premultiplied by alpha made straight again: indexed by
// alpha, then by the premultiplied value. Worked out once for every pair,
// since a colour pictograph has tens of thousands of pixels.
using StraightTable = std::array<std::array<std::uint8_t, 256>, 256>;

const StraightTable& straight_table() {
    static const auto table = [] {
        auto made = std::make_unique<StraightTable>();
        for (unsigned a = 0; a < 256; ++a) {
            const float scale = a == 0 ? 0.0f : 255.0f / static_cast<float>(a);
            for (unsigned c = 0; c < 256; ++c) {
                (*made)[a][c] = static_cast<std::uint8_t>(std::min(
                    255u, static_cast<unsigned>(std::lround(static_cast<float>(c) * scale))));
            }
        }
        return made;
    }();
    return *table;
}

// The rendered bitmap as an image: coverage for grey, straight alpha for
// FreeType's premultiplied BGRA. Empty when its mode is neither.
std::optional<GlyphImage> copy_bitmap(const FT_Bitmap& bitmap) {
    GlyphImage image;
    image.width = static_cast<int>(bitmap.width);
    image.height = static_cast<int>(bitmap.rows);
    if (image.width > kMaxImageSide || image.height > kMaxImageSide) {
        return std::nullopt;
    }
    const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
    const int pitch = bitmap.pitch;
    const unsigned char* rows = bitmap.buffer;
    if (count > 0 && (rows == nullptr || std::abs(pitch) < image.width)) {
        return std::nullopt;
    }
    if (pitch < 0 && rows != nullptr) {
        rows += static_cast<std::ptrdiff_t>(-pitch) * (image.height - 1);
    }
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
        image.alpha.resize(count);
        for (int y = 0; y < image.height; ++y) {
            std::copy_n(rows + static_cast<std::ptrdiff_t>(y) * pitch, image.width,
                        image.alpha.begin() + static_cast<std::ptrdiff_t>(y) * image.width);
        }
        return image;
    }
    if (bitmap.pixel_mode == FT_PIXEL_MODE_BGRA) {
        if (std::abs(pitch) < image.width * 4) {
            return std::nullopt;
        }
        image.rgba.resize(count);
        const StraightTable& table = straight_table();
        for (int y = 0; y < image.height; ++y) {
            const unsigned char* row = rows + static_cast<std::ptrdiff_t>(y) * pitch;
            for (int x = 0; x < image.width; ++x) {
                const unsigned char* p = row + static_cast<std::ptrdiff_t>(x) * 4;
                const unsigned a = p[3];
                const auto& straight = table[a];
                image.rgba[static_cast<std::size_t>(y) * image.width + x] =
                    std::uint32_t{straight[p[2]]} | (std::uint32_t{straight[p[1]]} << 8) |
                    (std::uint32_t{straight[p[0]]} << 16) | (a << 24);
            }
        }
        return image;
    }
    return std::nullopt;
}

// For each target index, the source indices it covers and their shares.
struct Span {
    int first;
    std::vector<float> weights;
};

std::vector<Span> spans(int from, int to) {
    std::vector<Span> out(static_cast<std::size_t>(to));
    const double ratio = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
        const double begin = i * ratio;
        const double end = (i + 1) * ratio;
        Span& span = out[static_cast<std::size_t>(i)];
        span.first = static_cast<int>(begin);
        for (int s = span.first; s < from && s < end; ++s) {
            const double cover = std::min<double>(end, s + 1) - std::max<double>(begin, s);
            span.weights.push_back(static_cast<float>(cover / ratio));
        }
    }
    return out;
}

}  // namespace

GlyphBounds GlyphBounds::for_size(float pixel_size) {
    const int em = std::max(1, static_cast<int>(pixel_size));
    return {std::min(kMaxImageSide, 6 * em + 2), std::min(kMaxImageSide, 3 * em + 2)};
}

float face_ascent(FaceHandle face, float pixel_size) {
    if (face == nullptr || !size_face(face, pixel_size)) {
        return 0.0f;
    }
    return static_cast<float>(ceil_pixels(face->size->metrics.ascender));
}

std::optional<GlyphImage> render_text_glyph(FaceHandle face, char32_t c, float pixel_size,
                                            float ascent) {
    if (face == nullptr || pixel_size < 1.0f || !size_face(face, pixel_size)) {
        return std::nullopt;
    }
    const FT_UInt index = FT_Get_Char_Index(face, c);
    if (index == 0 || FT_Load_Glyph(face, index, kTextLoadFlags) != 0) {
        return std::nullopt;
    }
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) {
        return std::nullopt;
    }
    // The outline's box decides before anything is drawn: a damaged face can
    // give a glyph thousands of pixels high.
    const GlyphBounds bounds = GlyphBounds::for_size(pixel_size);
    const long em = static_cast<long>(pixel_size) * 64;
    FT_BBox box{};
    FT_Outline_Get_CBox(&slot->outline, &box);
    if (box.xMax - box.xMin > (bounds.max_width - 2) * 64L ||
        box.yMax - box.yMin > (bounds.max_height - 2) * 64L || box.yMax > 5 * em / 2 ||
        box.yMin < -3 * em / 2 || box.xMin < -2 * em || box.xMax > 6 * em || slot->advance.x < 0 ||
        slot->advance.x > 6 * em) {
        return std::nullopt;
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
        return std::nullopt;
    }
    std::optional<GlyphImage> image = copy_bitmap(slot->bitmap);
    if (!image || image->colour() || image->width > bounds.max_width ||
        image->height > bounds.max_height) {
        return std::nullopt;
    }
    image->offset_x = static_cast<float>(slot->bitmap_left);
    image->offset_y = ascent - static_cast<float>(slot->bitmap_top);
    image->advance = static_cast<float>(ceil_pixels(slot->advance.x));
    return image;
}

namespace {

// The face's strike closest above the line's height, else its largest.
int pick_strike(FT_Face face, int line_height) {
    int best = -1;
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
        const FT_Pos ppem = face->available_sizes[i].y_ppem;
        if (ppem <= 0) {
            continue;
        }
        if (best < 0) {
            best = i;
            continue;
        }
        const FT_Pos chosen = face->available_sizes[best].y_ppem;
        const bool above = ppem >= line_height * 64L;
        const bool chosen_above = chosen >= line_height * 64L;
        if ((above && (!chosen_above || ppem < chosen)) ||
            (!above && !chosen_above && ppem > chosen)) {
            best = i;
        }
    }
    return best;
}

std::optional<GlyphImage> draw_from_strike(FT_Face face, FT_UInt index, int line_height) {
    const int strike = pick_strike(face, line_height);
    if (strike < 0 || FT_Select_Size(face, strike) != 0 ||
        FT_Load_Glyph(face, index, FT_LOAD_COLOR) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_BITMAP) {
        return std::nullopt;
    }
    return copy_bitmap(face->glyph->bitmap);
}

std::optional<GlyphImage> draw_from_outline(FT_Face face, FT_UInt index, int line_height) {
    const auto flags = static_cast<FT_Int32>(FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT |
                                             (FT_HAS_COLOR(face) ? FT_LOAD_COLOR : 0));
    // Measured at the line's height, then drawn at the size that makes its
    // larger side fill the line.
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(line_height)) != 0 ||
        FT_Load_Glyph(face, index, static_cast<FT_Int32>(flags | FT_LOAD_NO_HINTING)) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        return std::nullopt;
    }
    FT_BBox box{};
    FT_Outline_Get_CBox(&face->glyph->outline, &box);
    const double side = static_cast<double>(std::max(box.xMax - box.xMin, box.yMax - box.yMin));
    if (side <= 0.0 || side > 64.0 * kMaxImageSide) {
        return std::nullopt;
    }
    const double fill = static_cast<double>(line_height) * kOutlineFill * 64.0;
    const double size = static_cast<double>(line_height) * 64.0 * fill / side;
    if (size < 64.0 || size > 64.0 * kMaxImageSide ||
        FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(size)), 72, 72) != 0 ||
        FT_Load_Glyph(face, index, flags) != 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        return std::nullopt;
    }
    FT_Outline_Get_CBox(&face->glyph->outline, &box);
    if (std::max(box.xMax - box.xMin, box.yMax - box.yMin) > 2L * line_height * 64 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        return std::nullopt;
    }
    return copy_bitmap(face->glyph->bitmap);
}

}  // namespace

namespace {

// The drawn pictograph fitted into the line and centred on it.
GlyphImage fit_to_line(const GlyphImage& drawn, int line_height) {
    GlyphImage image = drawn;
    const int longest = std::max(image.width, image.height);
    if (longest > line_height) {
        const auto fit = [&](int side) {
            return std::max(1, static_cast<int>(
                                   std::lround(static_cast<double>(side) * line_height / longest)));
        };
        image = scale_down(image, fit(image.width), fit(image.height));
    }
    const int advance = line_height + std::max(1, line_height / 8);
    image.advance = static_cast<float>(advance);
    // Whole pixels, so that the image stays sharp.
    const int left = (advance - image.width) / 2;
    const int top = (line_height - image.height) / 2;
    image.offset_x = static_cast<float>(left);
    image.offset_y = static_cast<float>(top);
    return image;
}

}  // namespace

std::vector<std::optional<GlyphImage>> render_pictograph(FaceHandle face, char32_t c,
                                                         const std::vector<int>& line_heights) {
    std::vector<std::optional<GlyphImage>> images(line_heights.size());
    const FT_UInt index = face != nullptr ? FT_Get_Char_Index(face, c) : 0;
    if (index == 0) {
        return images;
    }
    // A strike is decoded once for every line it serves.
    int strike = -1;
    std::optional<GlyphImage> drawn;
    for (std::size_t i = 0; i < line_heights.size(); ++i) {
        const int line = line_heights[i];
        if (line < 1 || line > kMaxImageSide) {
            continue;
        }
        if (FT_IS_SCALABLE(face)) {
            drawn = draw_from_outline(face, index, line);
        } else if (pick_strike(face, line) != strike || !drawn) {
            strike = pick_strike(face, line);
            drawn = draw_from_strike(face, index, line);
        }
        if (drawn && drawn->width > 0 && drawn->height > 0) {
            images[i] = fit_to_line(*drawn, line);
        }
    }
    return images;
}

namespace {

// The image's pixels as premultiplied values, one or four channels each, so
// that a transparent pixel's colour counts for nothing.
std::vector<float> premultiplied(const GlyphImage& image) {
    const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
    if (!image.colour()) {
        return {image.alpha.begin(), image.alpha.end()};
    }
    std::vector<float> out(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = image.rgba[i];
        const float a = static_cast<float>(p >> 24) / 255.0f;
        out[i * 4 + 0] = static_cast<float>(p & 0xFF) * a;
        out[i * 4 + 1] = static_cast<float>((p >> 8) & 0xFF) * a;
        out[i * 4 + 2] = static_cast<float>((p >> 16) & 0xFF) * a;
        out[i * 4 + 3] = static_cast<float>(p >> 24);
    }
    return out;
}

// Resamples `lines` lines of `from` values (each `channels` wide, `stride`
// apart along the line, `pitch` apart between lines) to `spans.size()` values.
std::vector<float> resample(const std::vector<float>& values, int lines, int channels,
                            std::size_t stride, std::size_t pitch, const std::vector<Span>& spans,
                            std::size_t out_stride, std::size_t out_pitch) {
    std::vector<float> out(static_cast<std::size_t>(lines) * spans.size() * channels, 0.0f);
    for (int line = 0; line < lines; ++line) {
        for (std::size_t i = 0; i < spans.size(); ++i) {
            const Span& span = spans[i];
            const std::size_t to = line * out_pitch + i * out_stride;
            for (std::size_t k = 0; k < span.weights.size(); ++k) {
                const std::size_t from = line * pitch + (span.first + k) * stride;
                for (int ch = 0; ch < channels; ++ch) {
                    out[to + ch] += values[from + ch] * span.weights[k];
                }
            }
        }
    }
    return out;
}

// Halves the width and height of premultiplied values (each target value the
// mean of a 2 x 2 block; an odd last row or column is left out) while the
// image stays at least twice as large as `width` x `height`: area averaging
// then works on a quarter of the values at each step.
void halve_while_large(std::vector<float>& values, int& w, int& h, int channels, int width,
                       int height) {
    while (w >= 4 * width && h >= 4 * height) {
        const int half_w = w / 2;
        const int half_h = h / 2;
        std::vector<float> half(static_cast<std::size_t>(half_w) * half_h * channels);
        for (int y = 0; y < half_h; ++y) {
            const float* top = &values[static_cast<std::size_t>(2 * y) * w * channels];
            const float* bottom = top + static_cast<std::size_t>(w) * channels;
            float* out = &half[static_cast<std::size_t>(y) * half_w * channels];
            for (int x = 0; x < half_w; ++x) {
                for (int ch = 0; ch < channels; ++ch) {
                    const std::size_t left = static_cast<std::size_t>(2 * x) * channels + ch;
                    out[x * channels + ch] = 0.25f * (top[left] + top[left + channels] +
                                                      bottom[left] + bottom[left + channels]);
                }
            }
        }
        values.swap(half);
        w = half_w;
        h = half_h;
    }
}

std::uint32_t to_byte(float value) {
    return static_cast<std::uint32_t>(std::clamp(std::lround(value), 0L, 255L));
}

}  // namespace

GlyphImage scale_down(const GlyphImage& image, int width, int height) {
    GlyphImage out;
    out.width = std::clamp(width, 1, std::max(1, image.width));
    out.height = std::clamp(height, 1, std::max(1, image.height));
    out.offset_x = image.offset_x;
    out.offset_y = image.offset_y;
    out.advance = image.advance;
    if (image.width <= 0 || image.height <= 0) {
        return out;
    }
    const bool colour = image.colour();
    const int channels = colour ? 4 : 1;
    const auto ch = static_cast<std::size_t>(channels);
    std::vector<float> values = premultiplied(image);
    int w = image.width;
    int h = image.height;
    halve_while_large(values, w, h, channels, out.width, out.height);
    // Along each row first, then down each column.
    const std::vector<float> rows =
        resample(values, h, channels, ch, ch * w, spans(w, out.width), ch, ch * out.width);
    const std::vector<float> both = resample(rows, out.width, channels, ch * out.width, ch,
                                             spans(h, out.height), ch * out.width, ch);
    const std::size_t count = static_cast<std::size_t>(out.width) * out.height;
    if (!colour) {
        out.alpha.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            out.alpha[i] = static_cast<std::uint8_t>(to_byte(both[i]));
        }
        return out;
    }
    out.rgba.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const float* p = &both[i * 4];
        const float unmultiply = p[3] > 0.0f ? 255.0f / p[3] : 0.0f;
        out.rgba[i] = to_byte(p[0] * unmultiply) | (to_byte(p[1] * unmultiply) << 8) |
                      (to_byte(p[2] * unmultiply) << 16) | (to_byte(p[3]) << 24);
    }
    return out;
}

}  // namespace kv::ui
