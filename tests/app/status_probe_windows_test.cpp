// The program's status probe keeps one tool runner across refreshes, on
// Windows too: a tool that ran out of time rests in the next refresh
// instead of holding it again. The tool is kv_slow_tool.exe, built beside
// this test, copied as nvidia-smi.exe into a folder that is the whole
// search path while the test runs.

// clang-format off
#include <windows.h>
// clang-format on

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/app_services.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::path own_folder() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return fs::path(std::wstring(path, length)).parent_path();
}

int lines_in(const fs::path& file) {
    std::ifstream in(file);
    int lines = 0;
    for (std::string line; std::getline(in, line);) {
        ++lines;
    }
    return lines;
}

TEST(StatusProbeWindows, AToolThatRanOutOfTimeIsNotStartedAgainByTheNextRefresh) {
    const fs::path folder =
        fs::temp_directory_path() / ("kv-probe-" + std::to_string(GetCurrentProcessId()));
    fs::create_directories(folder);
    fs::copy_file(own_folder() / "kv_slow_tool.exe", folder / "nvidia-smi.exe",
                  fs::copy_options::overwrite_existing);
    wchar_t old_path[32767];
    const DWORD old_length = GetEnvironmentVariableW(L"PATH", old_path, 32767);
    ASSERT_TRUE(SetEnvironmentVariableW(L"PATH", folder.wstring().c_str()));

    const app::StatusProbe status = app::machine_status_probe(probe::ToolBudget{300ms, 60s});
    status();
    status();
    EXPECT_EQ(lines_in(folder / "nvidia-smi.exe.started"), 1);

    SetEnvironmentVariableW(L"PATH", old_length > 0 ? old_path : nullptr);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

}  // namespace
}  // namespace kv
