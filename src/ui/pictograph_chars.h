#pragma once
// Which characters are drawn as pictographs: sized to the line and centred on
// it, in colour where the system has a colour face, rather than as text.

#include <vector>

namespace kv::ui {

// The characters of the labels' pictographs (app/pictographs.h), ascending,
// without the presentation selector U+FE0F.
const std::vector<char32_t>& label_pictographs();

// The labels' pictographs, the characters shown as emoji by default and the
// pictograph planes (U+1F000 to U+1FAFF).
bool is_pictograph(char32_t c);

}  // namespace kv::ui
