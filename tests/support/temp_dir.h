#pragma once
// A fresh folder for one test, and files written into it.

#include <filesystem>
#include <string>
#include <string_view>

namespace kv::test {

// A new, empty directory under the system's temporary folder, named
// "<prefix>-" and a random part; removed with everything in it at the end.
class TempDir {
  public:
    explicit TempDir(std::string_view prefix = "kv-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Writes `contents` to `path`, creating its folders; `executable` sets mode 0755.
void write_file(const std::filesystem::path& path, const std::string& contents,
                bool executable = false);

}  // namespace kv::test
