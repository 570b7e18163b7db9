/*
 * Tracks which characters drawn text needed across frames. `note` sorts each code point into one
 * of four cases: held (stamped with the frame), already in the atlas, without room (queued once
 * per frame), or new (queued once ever in `pending_`). `take_pending` hands the queue to a
 * rebuild, adding the roomless characters only when some held character went undrawn this frame.
 * `built` then replaces the held set, forgets characters dropped from it, and records those that
 * found no room. `held_drawn_` and `wanted_without_room_` are per-frame state, reset by
 * `start_frame` when the frame number changes.
 */
#include "ui/glyph_requests.h"

#include <algorithm>

#include "platform/utf8.h"

namespace kv::ui {
namespace {

// C0 controls below space, then DEL and the C1 range 0x7F–0x9F.
bool is_control(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

}  // namespace

void GlyphRequests::start_frame(int frame) {
    // Only a new frame number resets the per-frame counts, so several `note` calls within one
    // frame add up.
    if (frame != frame_) {
        frame_ = frame;
        held_drawn_ = 0;
        wanted_without_room_.clear();
    }
}

void GlyphRequests::note(std::string_view text, int frame,
                         const std::function<bool(char32_t)>& in_atlas) {
    start_frame(frame);
    platform::for_each_code_point(text, [&](char32_t c) {
        if (is_control(c)) {
            return;
        }
        if (const auto held = held_.find(c); held != held_.end()) {
            // A held character counts once per frame however often it is drawn, so `held_drawn_`
            // stays at most `held_.size()`.
            if (held->second != frame) {
                held->second = frame;
                ++held_drawn_;
            }
            return;
        }
        if (in_atlas(c)) {
            return;
        }
        if (no_room_.count(c) != 0) {
            if (std::find(wanted_without_room_.begin(), wanted_without_room_.end(), c) ==
                wanted_without_room_.end()) {
                wanted_without_room_.push_back(c);
            }
            return;
        }
        // `asked_` keeps a character from being queued twice, including after it was taken or
        // turned out missing from every face.
        if (asked_.insert(c).second) {
            pending_.push_back(c);
        }
    });
}

bool GlyphRequests::pending() const {
    // A character without room is worth a rebuild only when a held one went
    // undrawn in this frame and can give up its room.
    return !pending_.empty() || (!wanted_without_room_.empty() && held_drawn_ < held_.size());
}

std::vector<char32_t> GlyphRequests::take_pending() {
    std::vector<char32_t> taken;
    taken.swap(pending_);
    // Same test as `pending()`: roomless characters go to the rebuild only while some held
    // character is free to give up its room.
    if (!wanted_without_room_.empty() && held_drawn_ < held_.size()) {
        taken.insert(taken.end(), wanted_without_room_.begin(), wanted_without_room_.end());
        wanted_without_room_.clear();
    }
    std::sort(taken.begin(), taken.end());
    taken.erase(std::unique(taken.begin(), taken.end()), taken.end());
    return taken;
}

void GlyphRequests::built(const std::vector<char32_t>& held, const std::vector<char32_t>& no_room) {
    std::unordered_map<char32_t, int> now;
    now.reserve(held.size());
    for (char32_t c : held) {
        const auto was = held_.find(c);
        // A character new to the atlas takes the build's frame as its last-drawn frame.
        now.emplace(c, was != held_.end() ? was->second : frame_);
        no_room_.erase(c);
    }
    // Left out without being wanted now: asked for again when next drawn.
    for (const auto& [c, last] : held_) {
        if (now.count(c) == 0) {
            asked_.erase(c);
        }
    }
    for (char32_t c : no_room) {
        if (now.count(c) == 0) {
            no_room_.insert(c);
            // Also kept in `asked_`, so once it leaves `no_room_` it is not queued again as new.
            asked_.insert(c);
        }
    }
    held_ = std::move(now);
    // Recounted because the held set changed: if 3 of 5 held characters were drawn this frame and
    // one of those 3 is dropped, the count becomes 2.
    held_drawn_ = static_cast<std::size_t>(std::count_if(
        held_.begin(), held_.end(), [this](const auto& h) { return h.second == frame_; }));
}

}  // namespace kv::ui
