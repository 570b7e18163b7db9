#include "ui/glyph_requests.h"

#include <algorithm>

#include "platform/utf8.h"

namespace kv::ui {
namespace {

bool is_control(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

}  // namespace

void GlyphRequests::note(std::string_view text, const std::function<bool(char32_t)>& in_atlas) {
    platform::for_each_code_point(text, [&](char32_t c) {
        if (is_control(c) || in_atlas(c)) {
            return;
        }
        if (asked_.insert(c).second) {
            pending_.push_back(c);
        }
    });
}

std::vector<char32_t> GlyphRequests::take_pending() {
    std::vector<char32_t> taken;
    taken.swap(pending_);
    std::sort(taken.begin(), taken.end());
    return taken;
}

}  // namespace kv::ui
