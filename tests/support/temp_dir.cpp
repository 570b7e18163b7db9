/*
 * TempDir tries up to 100 random names under the system's temporary folder and keeps the first one
 * create_directory makes. That call fails on a name that exists, so two objects never share a
 * folder. Removal on destruction ignores errors. write_file writes test fixtures and fails the
 * running test when writing does not succeed.
 */
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <system_error>

namespace kv::test {

TempDir::TempDir(std::string_view prefix) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate =
            base / (std::string(prefix) + "-" + std::to_string(random() % 1'000'000'000u));
        std::error_code error;
        if (std::filesystem::create_directory(candidate, error)) {
            path_ = std::move(candidate);
            return;
        }
    }
    // After 100 failures path_ stays empty, the test is marked failed but goes on, and the
    // destructor removes nothing.
    ADD_FAILURE() << "no temporary folder could be made under " << base;
}

TempDir::~TempDir() {
    if (path_.empty()) {
        return;
    }
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void write_file(const std::filesystem::path& path, const std::string& contents, bool executable) {
    std::filesystem::create_directories(path.parent_path());
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << contents;
        // ASSERT_TRUE in a void function returns from write_file only, so the caller goes on after
        // the failure is recorded.
        ASSERT_TRUE(out.good()) << path;
    }
    if (executable) {
        std::filesystem::permissions(path, std::filesystem::perms(0755));
    }
}

}  // namespace kv::test
