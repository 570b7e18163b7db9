#include "probe/detect_gpu.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process.h"
#include "probe/gpu_tool_output.h"
#include "probe/system_file.h"
#include "probe/text.h"

namespace kv::probe {
namespace {

constexpr int kCardCount = 10;
constexpr double kBytesPerMegabyte = 1024.0 * 1024.0;

std::optional<std::string> run(const std::string& program, std::vector<std::string> arguments,
                               std::chrono::milliseconds limit = kToolTimeLimit) {
    return platform::run_tool(program, arguments, limit);
}

std::filesystem::path card_device(const std::filesystem::path& root, int card) {
    return root / "sys" / "class" / "drm" / ("card" + std::to_string(card)) / "device";
}

GpuInfo no_gpu() {
    return GpuInfo{"No GPU", "Unknown", false, std::nullopt, std::nullopt};
}

GpuInfo found(std::string name, std::string vendor, std::optional<double> total,
              std::optional<double> used) {
    return GpuInfo{std::move(name), std::move(vendor), true, total, used};
}

std::optional<GpuInfo> try_nvidia() {
    const auto memory_output = run(
        "nvidia-smi", {"--query-gpu=memory.total,memory.used", "--format=csv,noheader,nounits"});
    if (!memory_output) {
        return std::nullopt;
    }
    const auto memory = parse_nvidia_memory(*memory_output);
    if (!memory) {
        return std::nullopt;
    }
    const auto name_output = run("nvidia-smi", {"--query-gpu=name", "--format=csv,noheader"});
    std::string name = name_output ? parse_nvidia_name(*name_output) : "NVIDIA GPU";
    return found(std::move(name), "NVIDIA", memory->total_mb, memory->used_mb);
}

std::string amd_name(const std::filesystem::path& root) {
    const auto lspci = run("lspci", {"-v", "-mm"});
    if (!lspci) {
        return "AMD GPU";
    }
    if (auto name = amd_name_from_lspci(*lspci)) {
        return std::move(*name);
    }
    for (int card = 0; card < kCardCount; ++card) {
        const auto uevent = read_text_file(card_device(root, card) / "uevent");
        if (!uevent || !uevent_is_amdgpu(*uevent)) {
            continue;
        }
        if (auto name = uevent_product_name(*uevent)) {
            return std::move(*name);
        }
        return "AMD GPU (card" + std::to_string(card) + ")";
    }
    return "AMD GPU";
}

std::optional<GpuInfo> try_rocm_smi(const std::filesystem::path& root) {
    const auto output = run("rocm-smi", {"--showmeminfo", "GPU"});
    if (!output) {
        return std::nullopt;
    }
    const auto total = parse_rocm_vram_mb(*output);
    if (!total) {
        return std::nullopt;
    }
    return found(amd_name(root), "AMD", *total, 0.0);
}

GpuInfo intel_result(double total_mb) {
    std::string name = "Intel GPU";
    if (const auto lspci = run("lspci", {"-v", "-mm"})) {
        if (auto from_lspci = intel_name_from_lspci(*lspci)) {
            name = std::move(*from_lspci);
        }
    }
    return found(std::move(name), "Intel", total_mb, 0.0);
}

// A card's "mem_info_vram" file as the Intel result, or the no-GPU result
// when it does not hold a number.
GpuInfo from_vram_file(std::string_view contents) {
    const auto figure = parse_number(trim(contents));
    if (!figure) {
        return no_gpu();
    }
    return intel_result(*figure / 1024.0);
}

std::optional<GpuInfo> try_intel_gpu_top() {
    const auto output = run("intel_gpu_top", {"-l", "-J"}, kIntelGpuTopTimeLimit);
    if (!output) {
        return std::nullopt;
    }
    const auto total = parse_intel_gpu_top_total_mb(*output);
    if (!total) {
        return std::nullopt;
    }
    return intel_result(*total);
}

std::optional<double> byte_file_mb(const std::filesystem::path& path) {
    const auto contents = read_text_file(path);
    if (!contents) {
        return std::nullopt;
    }
    const auto bytes = parse_number(trim(*contents));
    if (!bytes) {
        return std::nullopt;
    }
    return *bytes / kBytesPerMegabyte;
}

// The cards as the kernel describes them: the driver names the vendor, and
// amdgpu gives its memory in bytes. A card with no memory files is still
// found, with no figures (integrated graphics).
std::optional<GpuInfo> try_kernel_drivers(const std::filesystem::path& root) {
    for (int card = 0; card < kCardCount; ++card) {
        const auto device = card_device(root, card);
        const auto uevent = read_text_file(device / "uevent");
        if (!uevent) {
            continue;
        }
        const auto driver = uevent_driver(*uevent);
        if (!driver) {
            continue;
        }
        std::string vendor;
        std::string fallback_name;
        if (*driver == "amdgpu") {
            vendor = "AMD";
            fallback_name = "AMD GPU (card" + std::to_string(card) + ")";
        } else if (*driver == "i915" || *driver == "xe") {
            vendor = "Intel";
            fallback_name = "Intel GPU";
        } else if (*driver == "nvidia" || *driver == "nouveau") {
            vendor = "NVIDIA";
            fallback_name = "NVIDIA GPU";
        } else {
            continue;
        }
        std::optional<double> total;
        std::optional<double> used;
        if (vendor == "AMD") {
            total = byte_file_mb(device / "mem_info_vram_total");
            used = byte_file_mb(device / "mem_info_vram_used");
            if (!total || !used) {
                total.reset();
                used.reset();
            }
        }
        std::string name = fallback_name;
        if (const auto product = read_text_file(device / "product_name")) {
            if (const auto trimmed = trim(*product); !trimmed.empty()) {
                name = std::string(trimmed);
            }
        }
        return found(std::move(name), std::move(vendor), total, used);
    }
    return std::nullopt;
}

}  // namespace

GpuInfo detect_gpu(const std::filesystem::path& root) {
    if (auto nvidia = try_nvidia()) {
        return std::move(*nvidia);
    }
    if (auto amd = try_rocm_smi(root)) {
        return std::move(*amd);
    }
    if (const auto card0 = read_text_file(card_device(root, 0) / "mem_info_vram")) {
        return from_vram_file(*card0);
    }
    if (auto intel = try_intel_gpu_top()) {
        return std::move(*intel);
    }
    for (int card = 0; card < kCardCount; ++card) {
        if (const auto contents = read_text_file(card_device(root, card) / "mem_info_vram")) {
            return from_vram_file(*contents);
        }
    }
    if (auto card = try_kernel_drivers(root)) {
        return std::move(*card);
    }
    return no_gpu();
}

}  // namespace kv::probe
