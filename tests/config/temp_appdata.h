/*
 * Gives each test its own APPDATA. The constructor creates a fresh temporary folder, keeps any
 * previous APPDATA value and points the variable at that folder. The destructor restores or unsets
 * the variable and deletes the folder with everything in it. The config file path is a fixed
 * subfolder under the root, and write, read and folder_entries all work on that path.
 * kDefaultSettingsFile is the exact text expected for the default record.
 */
#pragma once
// A private APPDATA folder for one test: created empty, set in the
// environment, removed with everything in it afterwards.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace kv::test {

class TempAppData {
  public:
    TempAppData() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kv-config-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place. If it fails, root_ stays empty and APPDATA is set
        // to an empty string.
        if (mkdtemp(pattern.data()) != nullptr) {
            root_ = pattern;
        }
        if (const char* old = std::getenv("APPDATA")) {
            previous_ = old;
        }
        setenv("APPDATA", root_.c_str(), 1);
    }
    ~TempAppData() {
        if (previous_) {
            setenv("APPDATA", previous_->c_str(), 1);
        } else {
            unsetenv("APPDATA");
        }
        std::error_code ignored;
        // Owner permissions on the config file are added back first, in case a test took them
        // away; errors from this and from the removal are ignored.
        std::filesystem::permissions(file(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(root_, ignored);
    }
    TempAppData(const TempAppData&) = delete;
    TempAppData& operator=(const TempAppData&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path folder() const { return root_ / "korvendale-desktop"; }
    std::filesystem::path file() const { return folder() / "config.json"; }

    void write(const std::string& text) const {
        std::filesystem::create_directories(folder());
        // Binary mode writes the text byte for byte, with no line-ending translation.
        std::ofstream(file(), std::ios::binary) << text;
    }
    std::string read() const {
        std::ifstream in(file(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Names in the configuration folder, for spotting left-over files.
    std::vector<std::string> folder_entries() const {
        std::vector<std::string> names;
        std::error_code ignored;
        // The error_code overload turns a missing folder into an empty list instead of an
        // exception.
        for (const auto& entry : std::filesystem::directory_iterator(folder(), ignored)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

  private:
    std::filesystem::path root_;
    std::optional<std::string> previous_;
};

// The file written for the default record after a save from the Settings tab.
inline const std::string kDefaultSettingsFile =
    "{\n"
    "  \"core_url\": \"http://127.0.0.1:7799\",\n"
    "  \"site_url\": \"https://korvendale.ai\",\n"
    "  \"models_dir\": \"./models\",\n"
    "  \"hf_token\": null,\n"
    "  \"launch_mode\": \"local\",\n"
    "  \"selected_tab\": \"Settings\",\n"
    "  \"dark_theme\": true\n"
    "}";

}  // namespace kv::test
