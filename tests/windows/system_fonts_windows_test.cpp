// The machine's fonts on Windows: the font folder from the known-folder API,
// the faces listed for each script in it, and the atlas drawing from them.
// Wine's font folder starts empty (Wine keeps its own faces elsewhere), so the
// test puts Debian's faces there under the names of the Windows faces, for
// the length of the test.

#include <gtest/gtest.h>
#include <imgui.h>
// clang-format off
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>
// clang-format on

#include <filesystem>
#include <vector>

#include "platform/system_fonts.h"
#include "support/ui_harness.h"
#include "ui/widgets.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

fs::path font_folder() {
    PWSTR folder = nullptr;
    fs::path path;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Fonts, 0, nullptr, &folder))) {
        path = folder;
    }
    CoTaskMemFree(folder);
    return path;
}

// Copies of host faces in the font folder, removed at the end.
class StandInFaces {
  public:
    StandInFaces(const fs::path& folder,
                 std::initializer_list<std::pair<const char*, const char*>> copies) {
        for (const auto& [host, name] : copies) {
            const fs::path target = folder / name;
            if (fs::exists(target)) {
                continue;  // a real face: keep it, and do not remove it
            }
            fs::copy_file(fs::path(L"Z:\\") / fs::path(host).relative_path(), target);
            made_.push_back(target);
        }
    }
    ~StandInFaces() {
        std::error_code ignored;
        for (const auto& path : made_) {
            fs::remove(path, ignored);
        }
    }

  private:
    std::vector<fs::path> made_;
};

TEST(SystemFontsWindows, TheScriptsFaceFromTheFontFolderDrawsIt) {
    const fs::path folder = font_folder();
    ASSERT_FALSE(folder.empty());
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    const char* cjk_face = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    StandInFaces faces(folder,
                       {{cjk_face, "msyh.ttc"},
                        {cjk_face, "malgun.ttf"},
                        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "segoeui.ttf"}});

    const auto cjk = platform::fonts_for_character(U'北');
    ASSERT_FALSE(cjk.empty());
    EXPECT_EQ(cjk.front(), (platform::FontFile{folder / "msyh.ttc", 0}));
    const auto hangul = platform::fonts_for_character(U'서');
    ASSERT_FALSE(hangul.empty());
    EXPECT_EQ(hangul.front().path, folder / "malgun.ttf");
    const auto greek = platform::fonts_for_character(U'Ω');
    ASSERT_FALSE(greek.empty());
    EXPECT_EQ(greek.front().path, folder / "segoeui.ttf");

    test::UiHarness ui([] { ui::label("北京 서울"); });
    ui.use_program_fonts();
    ui.frame();
    ui.frame();
    for (char32_t c : {U'北', U'京', U'서', U'울'}) {
        EXPECT_NE(ui.fonts().body->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr)
            << std::hex << static_cast<unsigned>(c);
    }
}

}  // namespace
}  // namespace kv
