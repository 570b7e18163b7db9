#include "probe/detect_gpu.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "probe/display_adapter_gpu.h"
#include "probe/gpu_tool_output.h"
#include "probe/memory_units.h"
#include "probe/system_file.h"
#include "probe/text.h"

namespace kv::probe {
namespace {

constexpr int kCardCount = 10;

// What one detection looks through: the file tree under `root`, and the
// runner that every tool of the chain is started by.
struct Probe {
    const std::filesystem::path& root;
    ToolRunner& tools;

    std::optional<std::string> run(const std::string& program,
                                   const std::vector<std::string>& arguments,
                                   std::chrono::milliseconds limit = kToolTimeLimit) const {
        return tools.run(program, arguments, limit);
    }

    std::filesystem::path card_device(int card) const {
        return root / "sys" / "class" / "drm" / ("card" + std::to_string(card)) / "device";
    }
};

GpuInfo no_gpu() {
    return GpuInfo{"No GPU", GpuVendor::Unknown, false, std::nullopt, std::nullopt};
}

GpuInfo found(std::string name, GpuVendor vendor, std::optional<double> total,
              std::optional<double> used) {
    return GpuInfo{std::move(name), vendor, true, total, used};
}

std::optional<GpuInfo> try_nvidia(const Probe& probe) {
    const auto memory_output = probe.run(
        "nvidia-smi", {"--query-gpu=memory.total,memory.used", "--format=csv,noheader,nounits"});
    if (!memory_output) {
        return std::nullopt;
    }
    const auto memory = parse_nvidia_memory(*memory_output);
    if (!memory && !nvidia_memory_not_available(*memory_output)) {
        return std::nullopt;
    }
    const auto name_output = probe.run("nvidia-smi", {"--query-gpu=name", "--format=csv,noheader"});
    std::string name = name_output ? parse_nvidia_name(*name_output) : "NVIDIA GPU";
    if (!memory) {
        // Unified memory: the GPU is found, with no figures of its own.
        return found(std::move(name), GpuVendor::Nvidia, std::nullopt, std::nullopt);
    }
    return found(std::move(name), GpuVendor::Nvidia, memory->total_mb, memory->used_mb);
}

std::string amd_name(const Probe& probe) {
    const auto lspci = probe.run("lspci", {"-v", "-mm"});
    if (!lspci) {
        return "AMD GPU";
    }
    if (auto name = amd_name_from_lspci(*lspci)) {
        return std::move(*name);
    }
    for (int card = 0; card < kCardCount; ++card) {
        const auto uevent = read_text_file(probe.card_device(card) / "uevent");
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

std::optional<GpuInfo> try_rocm_smi(const Probe& probe) {
    const auto output = probe.run("rocm-smi", {"--showmeminfo", "GPU"});
    if (!output) {
        return std::nullopt;
    }
    const auto total = parse_rocm_vram_mb(*output);
    if (!total) {
        return std::nullopt;
    }
    return found(amd_name(probe), GpuVendor::Amd, *total, 0.0);
}

GpuInfo intel_result(const Probe& probe, double total_mb) {
    std::string name = "Intel GPU";
    if (const auto lspci = probe.run("lspci", {"-v", "-mm"})) {
        if (auto from_lspci = intel_name_from_lspci(*lspci)) {
            name = std::move(*from_lspci);
        }
    }
    return found(std::move(name), GpuVendor::Intel, total_mb, 0.0);
}

// A card's "mem_info_vram" file as the Intel result, or the no-GPU result
// when it does not hold a number.
GpuInfo from_vram_file(const Probe& probe, std::string_view contents) {
    const auto figure = parse_number(trim(contents));
    if (!figure) {
        return no_gpu();
    }
    return intel_result(probe, *figure / kKibibytesPerMegabyte);
}

std::optional<GpuInfo> try_card0_vram_file(const Probe& probe) {
    const auto contents = read_text_file(probe.card_device(0) / "mem_info_vram");
    if (!contents) {
        return std::nullopt;
    }
    return from_vram_file(probe, *contents);
}

std::optional<GpuInfo> try_any_vram_file(const Probe& probe) {
    for (int card = 0; card < kCardCount; ++card) {
        if (const auto contents = read_text_file(probe.card_device(card) / "mem_info_vram")) {
            return from_vram_file(probe, *contents);
        }
    }
    return std::nullopt;
}

std::optional<GpuInfo> try_intel_gpu_top(const Probe& probe) {
    const auto output = probe.run("intel_gpu_top", {"-l", "-J"}, kIntelGpuTopTimeLimit);
    if (!output) {
        return std::nullopt;
    }
    const auto total = parse_intel_gpu_top_total_mb(*output);
    if (!total) {
        return std::nullopt;
    }
    return intel_result(probe, *total);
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

// A kernel driver the probe knows: the vendor it means and the name a card
// gets when it has no "product_name" file ("#" stands for the card number).
struct KnownDriver {
    std::string_view driver;
    GpuVendor vendor;
    std::string_view fallback_name;
};

constexpr std::array kKnownDrivers{
    KnownDriver{"amdgpu", GpuVendor::Amd, "AMD GPU (card#)"},
    KnownDriver{"i915", GpuVendor::Intel, "Intel GPU"},
    KnownDriver{"xe", GpuVendor::Intel, "Intel GPU"},
    KnownDriver{"nvidia", GpuVendor::Nvidia, "NVIDIA GPU"},
    KnownDriver{"nouveau", GpuVendor::Nvidia, "NVIDIA GPU"},
};

const KnownDriver* known_driver(std::string_view driver) {
    for (const KnownDriver& known : kKnownDrivers) {
        if (known.driver == driver) {
            return &known;
        }
    }
    return nullptr;
}

std::string card_fallback_name(const KnownDriver& known, int card) {
    std::string name(known.fallback_name);
    if (const auto at = name.find('#'); at != std::string::npos) {
        name.replace(at, 1, std::to_string(card));
    }
    return name;
}

// The card's "product_name", trimmed, unless it is missing or blank.
std::optional<std::string> product_name(const std::filesystem::path& device) {
    const auto product = read_text_file(device / "product_name");
    if (!product) {
        return std::nullopt;
    }
    const auto trimmed = trim(*product);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    return std::string(trimmed);
}

// The cards as the kernel describes them: the driver names the vendor, and
// amdgpu gives its memory in bytes. A card with no memory files is still
// found, with no figures (integrated graphics).
std::optional<GpuInfo> try_kernel_drivers(const Probe& probe) {
    for (int card = 0; card < kCardCount; ++card) {
        const auto device = probe.card_device(card);
        const auto uevent = read_text_file(device / "uevent");
        if (!uevent) {
            continue;
        }
        const auto driver = uevent_driver(*uevent);
        const KnownDriver* known = driver ? known_driver(*driver) : nullptr;
        if (known == nullptr) {
            continue;
        }
        std::optional<double> total;
        std::optional<double> used;
        if (known->vendor == GpuVendor::Amd) {
            total = byte_file_mb(device / "mem_info_vram_total");
            used = byte_file_mb(device / "mem_info_vram_used");
            if (!total || !used) {
                total.reset();
                used.reset();
            }
        }
        std::string name = product_name(device).value_or(card_fallback_name(*known, card));
        return found(std::move(name), known->vendor, total, used);
    }
    return std::nullopt;
}

// The system's list of display adapters: on Windows, where none of the
// vendors' tools but NVIDIA's is usual and the kernel's files are missing,
// this is what finds an AMD or Intel GPU. Linux lists none.
std::optional<GpuInfo> try_display_adapters(const Probe& /*probe*/) {
    return gpu_from_display_adapters();
}

// One way of looking for the GPU. Gives nothing when it finds nothing, so
// the next one is tried.
struct GpuStrategy {
    std::string_view name;
    std::optional<GpuInfo> (*run)(const Probe& probe);
};

// In the order they are tried; the first that finds something decides.
constexpr std::array kStrategies{
    GpuStrategy{"nvidia-smi", try_nvidia},
    GpuStrategy{"rocm-smi", try_rocm_smi},
    GpuStrategy{"card0 mem_info_vram", try_card0_vram_file},
    GpuStrategy{"intel_gpu_top", try_intel_gpu_top},
    GpuStrategy{"any card's mem_info_vram", try_any_vram_file},
    GpuStrategy{"kernel drivers", try_kernel_drivers},
    GpuStrategy{"display adapters", try_display_adapters},
};

}  // namespace

GpuInfo detect_gpu(const std::filesystem::path& root) {
    ToolRunner tools;
    return detect_gpu(root, tools);
}

GpuInfo detect_gpu(const std::filesystem::path& root, ToolRunner& tools) {
    tools.start_refresh();
    const Probe probe{root, tools};
    for (const GpuStrategy& strategy : kStrategies) {
        if (auto gpu = strategy.run(probe)) {
            return std::move(*gpu);
        }
    }
    return no_gpu();
}

}  // namespace kv::probe
