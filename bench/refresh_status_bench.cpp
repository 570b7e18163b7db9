// Prints what one status refresh costs on this machine: with no GPU tool on
// the search path, and with small stand-in tools that answer like NVIDIA's
// (two runs) and like the longest road through the chain (four runs).
//
//   bench_refresh_status [rounds]

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/status_actions.h"
#include "probe/system_snapshot.h"

namespace {

namespace fs = std::filesystem;
using Seconds = std::chrono::duration<double>;

void write_tool(const fs::path& bin, const std::string& name, const std::string& body) {
    const fs::path path = bin / name;
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(path, fs::perms(0755));
}

// Runs `rounds` refreshes with PATH set to `bin` and the system files under
// `root`, and prints the median and the mean.
void measure(const char* what, const fs::path& bin, const fs::path& root, int rounds) {
    ::setenv("PATH", bin.c_str(), 1);
    kv::app::StatusState state;
    std::vector<double> costs;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        kv::app::refresh_status(
            state, [&] { return kv::probe::take_system_status(root); },
            [] { return kv::Clock::now(); });
        costs.push_back(Seconds(std::chrono::steady_clock::now() - start).count() * 1000.0);
    }
    std::sort(costs.begin(), costs.end());
    double sum = 0;
    for (const double c : costs) {
        sum += c;
    }
    std::printf("%-44s median %8.3f ms  mean %8.3f ms  min %8.3f ms  (%d rounds, GPU: %s)\n", what,
                costs[costs.size() / 2], sum / static_cast<double>(costs.size()), costs.front(),
                rounds, state.status ? state.status->gpu_name.c_str() : "-");
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const char* old_path = std::getenv("PATH");
    const std::string saved_path = old_path ? old_path : "";

    std::string pattern = (fs::temp_directory_path() / "kv-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path dir = pattern;
    const fs::path empty = dir / "empty";
    const fs::path nvidia = dir / "nvidia";
    const fs::path intel = dir / "intel";
    const fs::path root = dir / "root";
    for (const auto& d : {empty, nvidia, intel, root}) {
        fs::create_directories(d);
    }
    write_tool(nvidia, "nvidia-smi",
               "case \"$1\" in --query-gpu=name) printf 'NVIDIA GeForce RTX 3070\\n';;\n"
               "*) printf '8192, 1234\\n';; esac");
    write_tool(intel, "nvidia-smi", "exit 9");
    write_tool(intel, "rocm-smi", "printf 'no figures\\n'");
    write_tool(intel, "intel_gpu_top", "printf '{\"memory_total\": 2147483648}'");
    write_tool(intel, "lspci", "printf '00:02.0 VGA compatible controller: Intel UHD 630\\n'");

    measure("no GPU tools, this machine's files", empty, "/", rounds);
    measure("no GPU tools, empty system files", empty, root, rounds);
    measure("stand-in nvidia-smi (2 runs)", nvidia, root, rounds);
    measure("stand-in tools, Intel road (4 runs)", intel, root, rounds);

    ::setenv("PATH", saved_path.c_str(), 1);
    fs::remove_all(dir);
    return 0;
}
