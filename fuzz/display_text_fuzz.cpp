// Names from the core and the hub as they are drawn: text without a
// right-to-left character comes back as it is; any other keeps its lines,
// those without a right-to-left character as they are, the others in a
// visual form that is well-formed UTF-8 and holds no more characters than the
// line had (marks are left out, lam and alef become one ligature; an
// ill-formed sequence counts as the one U+FFFD drawn for it).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "platform/utf8.h"
#include "ui/display_text.h"

namespace {

std::size_t characters(std::string_view text) {
    std::size_t count = 0;
    kv::platform::for_each_code_point(text, [&](char32_t) { ++count; });
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const kv::ui::DisplayText shown(text);
    const std::string_view visual = shown.view();
    if (!kv::ui::may_reorder(text)) {
        KV_FUZZ_CHECK(visual.data() == text.data() && visual.size() == text.size());
        return 0;
    }
    std::size_t from = 0;
    std::size_t to = 0;
    for (;;) {
        const std::size_t text_end = text.find('\n', from);
        const std::size_t visual_end = visual.find('\n', to);
        KV_FUZZ_CHECK((text_end == std::string_view::npos) ==
                      (visual_end == std::string_view::npos));
        const std::string_view line = text.substr(from, text_end - from);
        const std::string_view shown_line = visual.substr(to, visual_end - to);
        if (kv::ui::may_reorder(line)) {
            KV_FUZZ_CHECK(kv::platform::is_valid_utf8(shown_line));
            KV_FUZZ_CHECK(characters(shown_line) <= characters(line));
        } else {
            KV_FUZZ_CHECK(shown_line == line);
        }
        if (text_end == std::string_view::npos) {
            break;
        }
        from = text_end + 1;
        to = visual_end + 1;
    }
    return 0;
}
