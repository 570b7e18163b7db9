// Installed fonts on Windows: for each script a short list of faces that every
// Windows 10 and 11 installation has in the fonts folder, then every face
// installed for the machine or for the user (the registry's font lists), for
// the caller to pick by what each face covers.

// clang-format off
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>
// clang-format on

#include <algorithm>
#include <array>
#include <cwctype>
#include <string>
#include <system_error>

#include "platform/environment.h"
#include "platform/system_fonts.h"

namespace kv::platform {
namespace {

struct Face {
    const wchar_t* file;
    int index;
};

struct ScriptFaces {
    char32_t first;
    char32_t last;
    std::array<Face, 4> faces;  // unused slots have no file
};

constexpr Face kSegoeUi{L"segoeui.ttf", 0};
constexpr Face kArial{L"arial.ttf", 0};
constexpr Face kTahoma{L"tahoma.ttf", 0};
constexpr Face kYaHei{L"msyh.ttc", 0};
constexpr Face kYuGothic{L"YuGothM.ttc", 0};
constexpr Face kMsGothic{L"msgothic.ttc", 0};
constexpr Face kSimSun{L"simsun.ttc", 0};
constexpr Face kMalgun{L"malgun.ttf", 0};
constexpr Face kGulim{L"gulim.ttc", 0};
constexpr Face kNirmala{L"Nirmala.ttf", 0};
constexpr Face kNirmalaCollection{L"Nirmala.ttc", 0};
constexpr Face kLeelawadee{L"LeelawUI.ttf", 0};
constexpr Face kEbrima{L"ebrima.ttf", 0};
constexpr Face kSylfaen{L"sylfaen.ttf", 0};
constexpr Face kSegoeSymbol{L"seguisym.ttf", 0};
constexpr Face kSegoeHistoric{L"seguihis.ttf", 0};

// Ranges in ascending order; a character outside all of them gets the
// general faces.
constexpr ScriptFaces kScripts[] = {
    {0x0370, 0x03FF, {kSegoeUi, kArial, kTahoma}},            // Greek
    {0x0400, 0x052F, {kSegoeUi, kArial, kTahoma}},            // Cyrillic
    {0x0530, 0x058F, {kSegoeUi, kSylfaen}},                   // Armenian
    {0x0590, 0x05FF, {kSegoeUi, kArial, kTahoma}},            // Hebrew
    {0x0600, 0x08FF, {kSegoeUi, kArial, kTahoma}},            // Arabic, Syriac, Thaana
    {0x0900, 0x0DFF, {kNirmala, kNirmalaCollection}},         // Indic scripts
    {0x0E00, 0x0EFF, {kLeelawadee, kTahoma}},                 // Thai, Lao
    {0x0F00, 0x0FFF, {kNirmala, kNirmalaCollection}},         // Tibetan
    {0x1000, 0x109F, {kNirmala, kNirmalaCollection}},         // Myanmar
    {0x10A0, 0x10FF, {kSegoeUi, kSylfaen}},                   // Georgian
    {0x1100, 0x11FF, {kMalgun, kGulim}},                      // Hangul Jamo
    {0x1200, 0x139F, {kEbrima}},                              // Ethiopic
    {0x13A0, 0x13FF, {kSegoeUi}},                             // Cherokee
    {0x1780, 0x17FF, {kLeelawadee}},                          // Khmer
    {0x2000, 0x2BFF, {kSegoeUi, kSegoeSymbol, kArial}},       // punctuation, symbols
    {0x2E80, 0x2FFF, {kYaHei, kYuGothic, kSimSun}},           // CJK radicals
    {0x3000, 0x303F, {kYaHei, kYuGothic, kMalgun, kSimSun}},  // CJK punctuation
    {0x3040, 0x30FF, {kYuGothic, kMsGothic, kYaHei}},         // Hiragana, Katakana
    {0x3100, 0x312F, {kYaHei, kSimSun}},                      // Bopomofo
    {0x3130, 0x318F, {kMalgun, kGulim}},                      // Hangul compatibility Jamo
    {0x3190, 0x31EF, {kYaHei, kYuGothic, kSimSun}},           // Kanbun, CJK strokes
    {0x31F0, 0x31FF, {kYuGothic, kMsGothic}},                 // Katakana extensions
    {0x3200, 0x9FFF, {kYaHei, kYuGothic, kMalgun, kSimSun}},  // CJK ideographs
    {0xA000, 0xA4CF, {kSegoeHistoric}},                       // Yi
    {0xA960, 0xA97F, {kMalgun}},                              // Hangul Jamo extended
    {0xAC00, 0xD7FF, {kMalgun, kGulim}},                      // Hangul syllables
    {0xF900, 0xFAFF, {kYaHei, kYuGothic, kMalgun, kSimSun}},  // CJK compatibility
    {0xFB1D, 0xFB4F, {kSegoeUi, kArial}},                     // Hebrew presentation forms
    {0xFB50, 0xFDFF, {kSegoeUi, kArial}},                     // Arabic presentation forms
    {0xFE30, 0xFE4F, {kYaHei, kYuGothic, kSimSun}},           // CJK compatibility forms
    {0xFE70, 0xFEFF, {kSegoeUi, kArial}},                     // Arabic presentation forms
    {0xFF00, 0xFFEF, {kYaHei, kYuGothic, kMalgun, kSimSun}},  // full and half width forms
    {0x1F000, 0x1FAFF, {kSegoeSymbol}},                       // pictographs
    {0x20000, 0x3FFFF, {kSimSun, kYaHei}},                    // CJK extensions
};

constexpr std::array<Face, 4> kGeneralFaces{kSegoeUi, kArial, kTahoma, kSegoeSymbol};

const std::array<Face, 4>& faces_for(char32_t c) {
    for (const ScriptFaces& script : kScripts) {
        if (c >= script.first && c <= script.last) {
            return script.faces;
        }
    }
    return kGeneralFaces;
}

std::filesystem::path find_font_folder() {
    PWSTR folder = nullptr;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Fonts, 0, nullptr, &folder))) {
        std::filesystem::path path(folder);
        CoTaskMemFree(folder);
        return path;
    }
    CoTaskMemFree(folder);
    if (auto windows = environment_path("WINDIR")) {
        return *windows / L"Fonts";
    }
    return {};
}

const std::filesystem::path& font_folder() {
    static const std::filesystem::path folder = find_font_folder();
    return folder;
}

// Where a face installed for the user alone lives when its registry entry
// names the file without a folder.
std::filesystem::path user_font_folder() {
    if (auto local = environment_path("LOCALAPPDATA")) {
        return *local / L"Microsoft" / L"Windows" / L"Fonts";
    }
    return {};
}

std::wstring lower(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    return text;
}

// TrueType and OpenType files; the list also names bitmap (.fon) faces.
bool is_outline_file(const std::filesystem::path& path) {
    const std::wstring extension = lower(path.extension().wstring());
    return extension == L".ttf" || extension == L".ttc" || extension == L".otf" ||
           extension == L".otc";
}

// One installed face: its registry name ("Segoe UI Emoji (TrueType)") and file.
struct Installed {
    std::wstring name;
    std::filesystem::path path;
};

constexpr const wchar_t* kFontsKey = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";

void read_font_list(HKEY root, const std::filesystem::path& folder, std::vector<Installed>& out) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, kFontsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return;
    }
    DWORD longest_name = 0;
    DWORD longest_data = 0;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         &longest_name, &longest_data, nullptr, nullptr) == ERROR_SUCCESS) {
        std::wstring name(longest_name + 1, L'\0');
        std::wstring data(longest_data / sizeof(wchar_t) + 1, L'\0');
        for (DWORD i = 0;; ++i) {
            DWORD name_length = static_cast<DWORD>(name.size());
            DWORD data_bytes = static_cast<DWORD>(data.size() * sizeof(wchar_t));
            DWORD type = 0;
            const LSTATUS status = RegEnumValueW(key, i, name.data(), &name_length, nullptr, &type,
                                                 reinterpret_cast<BYTE*>(data.data()), &data_bytes);
            if (status == ERROR_NO_MORE_ITEMS) {
                break;
            }
            if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
                continue;
            }
            std::wstring file(data.data(), data_bytes / sizeof(wchar_t));
            file = file.substr(0, file.find(L'\0'));
            std::filesystem::path path(file);
            if (path.is_relative() && !folder.empty()) {
                path = folder / path;
            }
            if (!file.empty() && path.is_absolute() && is_outline_file(path)) {
                out.push_back({std::wstring(name.data(), name_length), std::move(path)});
            }
        }
    }
    RegCloseKey(key);
}

// Read once: the faces installed for the machine, then those for the user.
const std::vector<Installed>& installed_faces() {
    static const std::vector<Installed> faces = [] {
        std::vector<Installed> found;
        read_font_list(HKEY_LOCAL_MACHINE, font_folder(), found);
        read_font_list(HKEY_CURRENT_USER, user_font_folder(), found);
        return found;
    }();
    return faces;
}

bool is_file(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

void add_once(std::vector<FontFile>& found, FontFile file) {
    if (std::find(found.begin(), found.end(), file) == found.end()) {
        found.push_back(std::move(file));
    }
}

void add_known(std::vector<FontFile>& found, const std::array<Face, 4>& faces) {
    const std::filesystem::path& folder = font_folder();
    if (folder.empty()) {
        return;
    }
    for (const Face& face : faces) {
        if (face.file == nullptr) {
            break;
        }
        std::filesystem::path path = folder / face.file;
        if (is_file(path)) {
            add_once(found, FontFile{std::move(path), face.index});
        }
    }
}

constexpr std::array<Face, 4> kColourFaces{Face{L"seguiemj.ttf", 0}};

}  // namespace

std::vector<FontFile> fonts_for_character(char32_t c) {
    std::vector<FontFile> found;
    add_known(found, faces_for(c));
    for (const Installed& face : installed_faces()) {
        if (is_file(face.path)) {
            add_once(found, FontFile{face.path, 0});
        }
    }
    return found;
}

std::vector<FontFile> colour_fonts_for_character(char32_t) {
    std::vector<FontFile> found;
    add_known(found, kColourFaces);
    for (const Installed& face : installed_faces()) {
        if (lower(face.name).find(L"emoji") != std::wstring::npos && is_file(face.path)) {
            add_once(found, FontFile{face.path, 0});
        }
    }
    return found;
}

}  // namespace kv::platform
