#include "ui/fonts.h"

#include <imgui.h>
#include <imgui_freetype.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/system_fonts.h"
#include "ui/embedded_fonts.h"
#include "ui/pictograph_chars.h"
#include "ui/ui_state.h"

namespace kv::ui {
namespace {

constexpr ImWchar kVariationSelector16 = 0xFE0F;
constexpr ImWchar kBullet = 0x2022;
constexpr float kHeadingScale = 1.4f;

constexpr int kBody = 0;
constexpr int kHeading = 1;

// What a user types (Latin, Latin-1, general punctuation), the arrows of the
// labels and the box. Loading only these keeps the atlas small and start-up
// fast; other characters are added when text needs them.
constexpr ImWchar kTextRanges[] = {
    0x0020,           0x00FF,  // Basic Latin, Latin-1 Supplement
    0x2000,           0x206F,  // General Punctuation: dashes, bullet, ellipsis
    0x2190,           0x2193,  // arrows
    kMissingGlyphBox, kMissingGlyphBox, 0,
};
constexpr int kTextRangeGlyphs = (0xFF - 0x20 + 1) + (0x206F - 0x2000 + 1) + 4 + 1;

constexpr ImWchar kMaskedRanges[] = {'*', '*', kBullet, kBullet, 0};

// The estimate of the glyphs' room may take this share of the budget: the
// packer leaves gaps, and the texture's height is rounded up to a power of two.
constexpr double kEstimateShare = 0.5;
// The start-up text is mostly Latin: about a third of an em square a glyph.
constexpr double kTextGlyphShare = 0.35;
// Builds tried before the atlas falls back to the start-up characters.
constexpr int kBuildAttempts = 4;
// A transparent column and row after each glyph of ours, as Dear ImGui pads its own.
constexpr int kPadding = 1;

// The atlas reads font data in place and never frees it. Dear ImGui copies
// data that the atlas does not own as the face is added (8 MiB at every start),
// so the data is handed over as owned, which keeps the pointer, and the
// ownership is taken back at once.
ImFont* add_embedded(ImFontAtlas& atlas, const EmbeddedFont& face, float pixels,
                     ImFontConfig config, const ImWchar* ranges) {
    config.FontDataOwnedByAtlas = true;
    ImFont* font = atlas.AddFontFromMemoryTTF(const_cast<unsigned char*>(face.data),
                                              static_cast<int>(face.size), pixels, &config, ranges);
    atlas.ConfigData.back().FontDataOwnedByAtlas = false;
    return font;
}

ImVector<ImWchar> build_ranges(const ImWchar* start, const std::vector<char32_t>& extra) {
    ImFontGlyphRangesBuilder builder;
    if (start != nullptr) {
        builder.AddRanges(start);
    }
    for (char32_t c : extra) {
        builder.AddChar(static_cast<ImWchar>(c));
    }
    ImVector<ImWchar> ranges;
    builder.BuildRanges(&ranges);
    return ranges;
}

float role_size(int role, float pixel_size) {
    return role == kHeading ? pixel_size * kHeadingScale : pixel_size;
}

// Room a glyph of a face that Dear ImGui rasterises may take: an em square.
std::size_t cell_area(float size) {
    const auto side = static_cast<std::size_t>(std::ceil(size)) + kPadding;
    return side * side;
}

std::size_t image_area(const GlyphImage& image) {
    return static_cast<std::size_t>(image.width + kPadding) * (image.height + kPadding);
}

using From = GlyphPlan::From;

// A glyph image of ours in one font, and the atlas rectangle it goes into.
struct Custom {
    char32_t c;
    const GlyphImage* image;
    int rect = -1;
};

void blit(ImFontAtlas& atlas, const ImFontAtlasCustomRect& rect, const GlyphImage& image) {
    if (!rect.IsPacked() || atlas.TexPixelsRGBA32 == nullptr ||
        rect.X + image.width > atlas.TexWidth || rect.Y + image.height > atlas.TexHeight) {
        return;
    }
    for (int y = 0; y < image.height; ++y) {
        unsigned int* row =
            atlas.TexPixelsRGBA32 + static_cast<std::size_t>(rect.Y + y) * atlas.TexWidth + rect.X;
        const std::size_t from = static_cast<std::size_t>(y) * image.width;
        for (int x = 0; x < image.width; ++x) {
            row[x] = image.colour() ? image.rgba[from + x]
                                    : IM_COL32(255, 255, 255, image.alpha[from + x]);
        }
    }
}

void mark_colour(ImFont* font, char32_t c) {
    for (ImFontGlyph& glyph : font->Glyphs) {
        if (glyph.Codepoint == c) {
            glyph.Colored = 1;
        }
    }
}

void finish_fonts(const FontSet& fonts) {
    if (fonts.masked != nullptr) {
        // Dear ImGui draws a masked field with the font's '*' glyph.
        fonts.masked->AddRemapChar('*', kBullet);
    }
}

}  // namespace

// The glyph ranges that the atlas reads whenever it builds.
struct GlyphAtlas::Ranges {
    ImVector<ImWchar> text[2];
    ImVector<ImWchar> symbols[2];
};

// What one build puts in each font beyond the start-up text.
struct GlyphAtlas::Prepared {
    std::array<std::vector<char32_t>, 2> text;
    std::array<std::vector<char32_t>, 2> symbols;
    std::array<std::vector<Custom>, 2> custom;
    std::size_t estimated_area = 0;
};

GlyphAtlas::GlyphAtlas()
    : GlyphAtlas(&platform::fonts_for_character, &platform::colour_fonts_for_character) {}

GlyphAtlas::GlyphAtlas(Lookup candidates, Lookup colour_candidates)
    : sources_(GlyphLookups{
          [this](char32_t c) { return faces_.has(text_face(), c); },
          [this](char32_t c) { return faces_.has(symbol_face(), c); },
          std::move(candidates),
          [this](const platform::FontFile& file, char32_t c) { return faces_.has(file, c); },
          std::move(colour_candidates),
      }),
      ranges_(std::make_unique<Ranges>()) {
    sources_.add(label_pictographs());
}

GlyphAtlas::~GlyphAtlas() = default;

void GlyphAtlas::note(std::string_view text) {
    const ImFont* font = ImGui::GetFont();
    if (font == nullptr) {
        return;
    }
    const int role = font == fonts_.heading && font != nullptr ? kHeading : kBody;
    requests_[role].note(text, ImGui::GetFrameCount(), [font](char32_t c) {
        return font->FindGlyphNoFallback(static_cast<ImWchar>(c)) != nullptr;
    });
}

bool GlyphAtlas::needs_rebuild() const {
    return requests_[kBody].pending() || requests_[kHeading].pending();
}

namespace {

int line_of(float pixel_size) {
    return std::max(1, static_cast<int>(std::lround(pixel_size)));
}

}  // namespace

const GlyphImage* GlyphAtlas::image_for(char32_t c, float pixel_size, float ascent, bool* refused) {
    *refused = false;
    const GlyphPlan& plan = sources_.plan();
    const GlyphPlan::Place at = plan.where(c);
    const int line = line_of(pixel_size);
    int source = 0;
    switch (at.from) {
        case From::SymbolPictograph:
            source = 1;
            break;
        case From::ColourFace:
            source = 2 + static_cast<int>(at.face) * 2;
            break;
        case From::SystemFace:
            source = 3 + static_cast<int>(at.face) * 2;
            break;
        default:
            return nullptr;
    }
    auto found = images_.find(ImageKey{source, c, line});
    if (found == images_.end()) {
        if (at.from == From::SystemFace) {
            found = images_
                        .emplace(ImageKey{source, c, line},
                                 render_text_glyph(faces_.face(plan.system_faces[at.face].file), c,
                                                   pixel_size, ascent))
                        .first;
        } else {
            // A pictograph at the lines of both fonts at once: a colour
            // strike is decoded once.
            const FaceHandle face = at.from == From::SymbolPictograph
                                        ? faces_.face(symbol_face())
                                        : faces_.face(plan.colour_faces[at.face].file);
            std::vector<int> lines{line};
            for (float size : line_sizes_) {
                if (line_of(size) != line &&
                    images_.count(ImageKey{source, c, line_of(size)}) == 0) {
                    lines.push_back(line_of(size));
                }
            }
            std::vector<std::optional<GlyphImage>> drawn = render_pictograph(face, c, lines);
            for (std::size_t i = 1; i < lines.size(); ++i) {
                images_.emplace(ImageKey{source, c, lines[i]}, std::move(drawn[i]));
            }
            found = images_.emplace(ImageKey{source, c, line}, std::move(drawn[0])).first;
        }
    }
    if (!found->second) {
        *refused = true;
        return nullptr;
    }
    return &*found->second;
}

// A character a font may hold beyond its start-up text.
struct GlyphAtlas::Candidate {
    int role;
    char32_t c;
    int last;     // the last frame it was drawn in
    bool wanted;  // drawn in the last frame
};

// The characters that the build fits into the atlas, and those wanted that
// found no room.
struct GlyphAtlas::Selection {
    Prepared prepared;
    std::array<std::vector<char32_t>, 2> held;
    std::array<std::vector<char32_t>, 2> no_room;
};

std::vector<GlyphAtlas::Candidate> GlyphAtlas::candidates(
    const std::vector<char32_t> (&asked)[2]) const {
    std::vector<Candidate> found;
    for (int role : {kBody, kHeading}) {
        const GlyphRequests& requests = requests_[role];
        for (char32_t c : asked[role]) {
            if (requests.held().count(c) == 0) {
                found.push_back({role, c, requests.frame(), true});
            }
        }
        for (const auto& [c, last] : requests.held()) {
            found.push_back({role, c, last, last == requests.frame()});
        }
    }
    // Those drawn in the last frame first, then by recency.
    std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        if (a.wanted != b.wanted) {
            return a.wanted;
        }
        if (a.last != b.last) {
            return a.last > b.last;
        }
        return a.role != b.role ? a.role < b.role : a.c < b.c;
    });
    return found;
}

const GlyphImage* GlyphAtlas::placed_image(char32_t c, float size, float ascent, From* from) {
    // A glyph that a face cannot draw within bounds sends the character to
    // its next face.
    for (int tries = 0; tries < 4; ++tries) {
        *from = sources_.plan().where(c).from;
        if (*from == From::Missing || *from == From::TextFace || *from == From::SymbolFace) {
            return nullptr;
        }
        bool refused = false;
        if (const GlyphImage* image = image_for(c, size, ascent, &refused)) {
            return image;
        }
        sources_.refuse(c);
    }
    *from = From::Missing;
    return nullptr;
}

GlyphAtlas::Selection GlyphAtlas::select(const std::vector<Candidate>& candidates,
                                         const Prepared& fixed, std::size_t area,
                                         std::size_t allowed, float pixel_size,
                                         const float (&ascent)[2]) {
    Selection chosen;
    chosen.prepared = fixed;
    for (const Candidate& candidate : candidates) {
        const float size = role_size(candidate.role, pixel_size);
        From from = sources_.plan().where(candidate.c).from;
        if (from == From::Missing) {
            continue;  // no face has it: stays asked for, drawn as a box
        }
        // Drawn only when an em square of it fits.
        const GlyphImage* image = nullptr;
        bool fits = area + cell_area(size) <= allowed;
        if (fits) {
            image = placed_image(candidate.c, size, ascent[candidate.role], &from);
            fits = from != From::Missing &&
                   area + (image != nullptr ? image_area(*image) : cell_area(size)) <= allowed;
        }
        if (from == From::Missing) {
            continue;
        }
        if (!fits) {
            if (candidate.wanted) {
                chosen.no_room[candidate.role].push_back(candidate.c);
            }
            continue;
        }
        area += image != nullptr ? image_area(*image) : cell_area(size);
        chosen.held[candidate.role].push_back(candidate.c);
        if (image != nullptr) {
            chosen.prepared.custom[candidate.role].push_back({candidate.c, image});
        } else if (from == From::TextFace) {
            chosen.prepared.text[candidate.role].push_back(candidate.c);
        } else {
            chosen.prepared.symbols[candidate.role].push_back(candidate.c);
        }
    }
    chosen.prepared.estimated_area = area;
    return chosen;
}

void GlyphAtlas::keep_images_of(const std::array<std::vector<char32_t>, 2>& held) {
    // The images of the characters held stay for the next build; refusals
    // stay, so that a damaged glyph is not drawn again.
    std::unordered_set<char32_t> kept(label_pictographs().begin(), label_pictographs().end());
    for (const auto& list : held) {
        kept.insert(list.begin(), list.end());
    }
    for (auto it = images_.begin(); it != images_.end();) {
        const bool keep = kept.count(it->first.c) != 0 || !it->second;
        it = keep ? std::next(it) : images_.erase(it);
    }
}

FontSet GlyphAtlas::build(ImFontAtlas& atlas, float pixel_size) {
    if (faces_.forget_changed_files()) {
        images_.clear();  // drawn from the files as they were
    }
    std::vector<char32_t> asked[2];
    for (int role : {kBody, kHeading}) {
        asked[role] = requests_[role].take_pending();
        sources_.add(asked[role]);
    }

    for (int role : {kBody, kHeading}) {
        line_sizes_[role] = role_size(role, pixel_size);
    }
    // Always there: the start-up text and the labels' pictographs.
    Prepared fixed;
    std::size_t fixed_area = 0;
    float ascent[2];
    for (int role : {kBody, kHeading}) {
        const float size = role_size(role, pixel_size);
        ascent[role] = face_ascent(faces_.face(text_face()), size);
        fixed_area += static_cast<std::size_t>(static_cast<double>(cell_area(size)) *
                                               kTextRangeGlyphs * kTextGlyphShare);
        for (char32_t c : label_pictographs()) {
            bool refused = false;
            if (const GlyphImage* image = image_for(c, size, ascent[role], &refused)) {
                fixed.custom[role].push_back({c, image});
                fixed_area += image_area(*image);
            }
        }
    }

    const std::vector<Candidate> wanted = candidates(asked);
    const auto side = static_cast<std::size_t>(std::max(512, max_side_));
    const std::size_t budget_pixels = std::min(kAtlasBudgetBytes / 4, side * side);
    auto allowed = static_cast<std::size_t>(static_cast<double>(budget_pixels) * kEstimateShare);
    FontSet fonts;
    Selection chosen;
    for (int attempt = 0; attempt < kBuildAttempts; ++attempt) {
        // The last attempt holds the start-up characters alone.
        chosen = select(attempt + 1 < kBuildAttempts ? wanted : std::vector<Candidate>{}, fixed,
                        fixed_area, allowed, pixel_size, ascent);
        fonts = build_within(atlas, pixel_size, chosen.prepared);
        const auto bytes = static_cast<std::size_t>(atlas.TexWidth) * atlas.TexHeight * 4;
        if (static_cast<std::size_t>(atlas.TexWidth) <= side &&
            static_cast<std::size_t>(atlas.TexHeight) <= side && bytes <= kAtlasBudgetBytes) {
            break;
        }
        allowed /= 2;  // the estimate was short of what the packer needed
    }
    for (int role : {kBody, kHeading}) {
        requests_[role].built(chosen.held[role], chosen.no_room[role]);
    }
    keep_images_of(chosen.held);
    return fonts;
}

namespace {

// Wide enough that the glyphs fit in a texture at most about twice as high as
// wide (the estimate is generous: the start-up atlas takes about half of it).
int texture_width(std::size_t estimated_area, int max_side) {
    int width = 512;
    while (2 * static_cast<std::size_t>(width) * width < estimated_area &&
           width < std::min(4096, std::max(512, max_side))) {
        width *= 2;
    }
    return width;
}

}  // namespace

FontSet GlyphAtlas::build_within(ImFontAtlas& atlas, float pixel_size, Prepared& prepared) {
    atlas.Clear();  // drops the fonts that read the old ranges
    auto ranges = std::make_unique<Ranges>();
    for (int role : {kBody, kHeading}) {
        // The builder scans a bit for every code point: only when needed.
        if (!prepared.text[role].empty()) {
            ranges->text[role] = build_ranges(kTextRanges, prepared.text[role]);
        }
        if (!prepared.symbols[role].empty()) {
            ranges->symbols[role] = build_ranges(nullptr, prepared.symbols[role]);
        }
    }
    ranges_ = std::move(ranges);

    atlas.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
    atlas.TexDesiredWidth = texture_width(prepared.estimated_area, max_side_);
    // As high as the glyphs need, not the next power of two: up to half the
    // texture would be empty (OpenGL 3 takes any size).
    atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;

    FontSet fonts;
    ImFont* role_fonts[2] = {nullptr, nullptr};
    for (int role : {kBody, kHeading}) {
        const float size = role_size(role, pixel_size);
        ImFontConfig config;
        config.OversampleH = 1;
        // Colour glyphs need the texture in RGBA: the builder makes it so for
        // a face loaded with colour, which changes nothing for this one.
        config.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LoadColor;
        const ImWchar* text_ranges =
            ranges_->text[role].empty() ? kTextRanges : ranges_->text[role].Data;
        ImFont* font = add_embedded(atlas, text_face(), size, config, text_ranges);
        if (font == nullptr) {
            continue;
        }
        if (!prepared.symbols[role].empty()) {
            ImFontConfig symbols;
            symbols.MergeMode = true;
            symbols.OversampleH = 1;
            add_embedded(atlas, symbol_face(), size, symbols, ranges_->symbols[role].Data);
        }
        for (Custom& custom : prepared.custom[role]) {
            const GlyphImage& image = *custom.image;
            custom.rect = atlas.AddCustomRectFontGlyph(
                font, static_cast<ImWchar>(custom.c), image.width + kPadding,
                image.height + kPadding, image.advance, ImVec2(image.offset_x, image.offset_y));
        }
        // The emoji presentation selector after ⚙ and ☁ takes no room.
        atlas.AddCustomRectFontGlyph(font, kVariationSelector16, 1, 1, 0.0f);
        font->FallbackChar = static_cast<ImWchar>(kMissingGlyphBox);
        role_fonts[role] = font;
    }
    fonts.body = role_fonts[kBody];
    fonts.heading = role_fonts[kHeading];
    fonts.masked = add_embedded(atlas, text_face(), pixel_size, ImFontConfig(), kMaskedRanges);
    atlas.Build();

    for (int role : {kBody, kHeading}) {
        for (const Custom& custom : prepared.custom[role]) {
            if (custom.rect < 0 || role_fonts[role] == nullptr) {
                continue;
            }
            blit(atlas, *atlas.GetCustomRectByIndex(custom.rect), *custom.image);
            if (custom.image->colour()) {
                mark_colour(role_fonts[role], custom.c);
            }
        }
    }
    fonts_ = fonts;
    finish_fonts(fonts);
    return fonts;
}

void note_drawn_text(std::string_view text) {
    if (GlyphAtlas* glyphs = ui_state().glyphs; glyphs != nullptr) {
        glyphs->note(text);
    }
}

}  // namespace kv::ui
