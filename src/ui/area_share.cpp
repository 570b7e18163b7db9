#include "ui/area_share.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace kv::ui {

float area_share(float free, std::span<const float> contents, float floor) {
    if (contents.empty()) {
        return 0.0f;
    }
    const auto need = [](float content) { return std::max(content, 0.0f); };
    const float own = need(contents.front());
    // The areas that need least take what they need first; the others share
    // what is left evenly.
    std::vector<float> others;
    others.reserve(contents.size() - 1);
    for (const float content : contents.subspan(1)) {
        others.push_back(need(content));
    }
    std::sort(others.begin(), others.end());
    float left = std::max(free, 0.0f);
    std::size_t sharing = contents.size();
    for (const float other : others) {
        if (other >= own) {
            break;  // this one and the rest need at least as much: even parts
        }
        left -= std::min(other, left / static_cast<float>(sharing));
        --sharing;
    }
    const float part = left / static_cast<float>(sharing);
    return std::max(std::min(own, part), std::min(own, floor));
}

}  // namespace kv::ui
