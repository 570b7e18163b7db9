#pragma once
// A private APPDATA folder for one test: created empty, set in the
// environment, removed with everything in it afterwards.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "support/default_settings_file.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace kv::test {

class TempAppData {
  public:
    TempAppData() = default;
    ~TempAppData() {
        // A test may have taken the write permission away.
        std::error_code ignored;
        std::filesystem::permissions(file(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    }
    TempAppData(const TempAppData&) = delete;
    TempAppData& operator=(const TempAppData&) = delete;

    const std::filesystem::path& root() const { return dir_.path(); }
    std::filesystem::path folder() const { return root() / "korvendale-desktop"; }
    std::filesystem::path file() const { return folder() / "config.json"; }

    void write(const std::string& text) const {
        std::filesystem::create_directories(folder());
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
        for (const auto& entry : std::filesystem::directory_iterator(folder(), ignored)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

  private:
    TempDir dir_{"kv-config"};
    ScopedEnv env_{"APPDATA", dir_.path().string()};
};

}  // namespace kv::test
