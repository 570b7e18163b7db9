#pragma once
// Readers of what the GPU tools print and of the cards' system files. Each
// takes the text as it came and gives nullopt when it holds nothing usable.

#include <optional>
#include <string>
#include <string_view>

namespace kv::probe {

struct MemoryFigures {
    double total_mb = 0.0;
    double used_mb = 0.0;
};

// `nvidia-smi --query-gpu=memory.total,memory.used --format=csv,noheader,nounits`:
// "total, used" of the first GPU (the first line when several are listed).
std::optional<MemoryFigures> parse_nvidia_memory(std::string_view output);

// The same memory query on a GPU without memory of its own, which shares the
// system's (unified memory, as on GB10 and Jetson boards): true when the
// first GPU's line reads "[N/A]" for both figures.
bool nvidia_memory_not_available(std::string_view output);

// `nvidia-smi --query-gpu=name --format=csv,noheader`: the first GPU's name,
// trimmed; empty when the output is.
std::string parse_nvidia_name(std::string_view output);

// `rocm-smi --showmeminfo GPU`: the first "VRAM <size>" figure (MB, or GB
// times 1024), or a "DEDICATED:"/"SHARED:" line's figure.
std::optional<double> parse_rocm_vram_mb(std::string_view output);

// `lspci -v -mm`: the text from the vendor's name to the end of the first
// "VGA" or "Display" line that holds it, cut before a double quote, trimmed.
std::optional<std::string> amd_name_from_lspci(std::string_view output);
std::optional<std::string> intel_name_from_lspci(std::string_view output);

// `intel_gpu_top -l -J`: one JSON object whose "memory_total" is a signed
// 64-bit integer of bytes, in MB.
std::optional<double> parse_intel_gpu_top_total_mb(std::string_view output);

// A card's device/uevent file: the value of its first "DRIVER=" line.
std::optional<std::string_view> uevent_driver(std::string_view uevent);
// True when a "DRIVER=" line names "amdgpu".
bool uevent_is_amdgpu(std::string_view uevent);
// The value of the first "PRODUCT_NAME=" line, untrimmed.
std::optional<std::string> uevent_product_name(std::string_view uevent);

}  // namespace kv::probe
