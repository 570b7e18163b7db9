// The machine's fonts on Windows: the font folder from the known-folder API,
// the faces listed for each script in it, the faces installed for the machine
// or the user in the registry's font lists, the colour face of the
// pictographs, and the atlas drawing from them. Wine's font folder starts
// empty (Wine keeps its own faces elsewhere), so the tests put Debian's faces
// and a colour face made for the tests there, for the length of a test.

#include <gtest/gtest.h>
#include <imgui.h>
// clang-format off
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>
// clang-format on

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/system_fonts.h"
#include "support/ui_harness.h"
#include "ui/pictograph_chars.h"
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

fs::path host_path(const char* path) {
    return fs::path(L"Z:\\") / fs::path(path).relative_path();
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
            fs::copy_file(host_path(host), target);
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

// A font installed for the user alone: its file in the user's font folder and
// its entry in the user's font list, both removed at the end.
class UserFont {
  public:
    UserFont(const wchar_t* name, const char* host, const wchar_t* file) : name_(name) {
        wchar_t local[MAX_PATH] = {};
        const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", local, MAX_PATH);
        const fs::path folder =
            fs::path(std::wstring(local, length)) / "Microsoft" / "Windows" / "Fonts";
        fs::create_directories(folder);
        path_ = folder / file;
        fs::copy_file(host_path(host), path_, fs::copy_options::overwrite_existing);
        const std::wstring data = path_.wstring();
        RegSetKeyValueW(HKEY_CURRENT_USER, kFontsKey, name_.c_str(), REG_SZ, data.c_str(),
                        static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
    }
    ~UserFont() {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kFontsKey, name_.c_str());
        std::error_code ignored;
        fs::remove(path_, ignored);
    }
    const fs::path& path() const { return path_; }

  private:
    static constexpr const wchar_t* kFontsKey =
        L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
    std::wstring name_;
    fs::path path_;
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

// Faces installed for the user under names of their own (no known name for
// Chinese is in the font folder) are found through the user's font list, and
// one is picked because it has the character: the face made for the tests is
// the only one with U+E000.
TEST(SystemFontsWindows, AFaceInstalledForTheUserIsFoundByWhatItCovers) {
    const UserFont cjk_face(L"WenQuanYi Test (TrueType)",
                            "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", L"wqy-test.ttc");
    const UserFont squares(L"Korvendale Test Plain (TrueType)", KV_TEST_FONTS "/plain-squares.ttf",
                           L"kv-plain.ttf");
    const auto cjk = platform::fonts_for_character(U'北');
    EXPECT_NE(std::find(cjk.begin(), cjk.end(), platform::FontFile{cjk_face.path(), 0}), cjk.end());

    test::UiHarness ui([] { ui::label("\uE000"); });
    ui.use_program_fonts();
    ui.frame();
    ui.frame();
    ASSERT_FALSE(ui.glyphs().plan().system_faces.empty());
    EXPECT_EQ(ui.glyphs().plan().system_faces.front().file.path, squares.path());
    EXPECT_NE(ui.fonts().body->FindGlyphNoFallback(0xE000), nullptr);
}

// The emoji face of Windows is drawn from layered colour glyphs; a face of
// coloured squares made for the tests stands in for it.
TEST(SystemFontsWindows, ThePictographsAreInColourFromTheEmojiFace) {
    const fs::path folder = font_folder();
    ASSERT_FALSE(folder.empty());
    StandInFaces faces(folder, {{KV_TEST_FONTS "/colour-squares.ttf", "seguiemj.ttf"}});
    const auto colour = platform::colour_fonts_for_character(U'📊');
    ASSERT_FALSE(colour.empty());
    EXPECT_EQ(colour.front().path, folder / "seguiemj.ttf");

    test::UiHarness ui([] { ui::label("ok"); });
    ui.use_program_fonts();
    for (const ImFont* font : {ui.fonts().body, ui.fonts().heading}) {
        for (char32_t c : ui::label_pictographs()) {
            const ImFontGlyph* glyph = font->FindGlyphNoFallback(static_cast<ImWchar>(c));
            ASSERT_NE(glyph, nullptr) << std::hex << static_cast<unsigned>(c);
            EXPECT_TRUE(glyph->Colored) << std::hex << static_cast<unsigned>(c);
        }
    }
}

}  // namespace
}  // namespace kv
