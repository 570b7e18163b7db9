/*
 * Parses what GPU tools print (nvidia-smi, rocm-smi, lspci, intel_gpu_top) and the lines of a
 * card's uevent file into names, megabyte figures and driver values. Every reader is built on the
 * shared text helpers: lines and trim cut the text, words and parse_number read figures, and
 * strip_prefixes or strip_suffixes take off keys and units. The local split keeps empty pieces,
 * which lines does not. No reader throws: text it cannot use gives nullopt, false or an empty
 * name, and the first match in the text decides.
 */
#include "probe/gpu_tool_output.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

#include "common/strict_json.h"
#include "probe/memory_units.h"
#include "probe/text.h"

namespace kv::probe {
namespace {

// Always yields at least one piece and keeps empty ones: "a,,b" gives "a", "", "b"; "a," gives
// "a", ""; an empty text gives one empty piece.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    for (;;) {
        const std::size_t at = text.find(separator);
        pieces.push_back(text.substr(0, at));
        if (at == std::string_view::npos) {
            return pieces;
        }
        text.remove_prefix(at + 1);
    }
}

// The first line of the trimmed output: the first GPU's when a tool lists one
// line per GPU, the whole output when it lists one.
std::string_view first_gpu_line(std::string_view output) {
    // Trimming first keeps a leading blank line from becoming the "first GPU"; an all-blank output
    // has no lines and gives an empty view.
    const auto all = lines(trim(output));
    return all.empty() ? std::string_view{} : all.front();
}

// Needs a word after "VRAM", so a trailing "VRAM" is skipped. A size that does not parse does not
// stop the scan; a later VRAM pair may still match. MB is stripped before GB: "8GB" gives "8",
// then 8 × 1024 = 8192; "512MB" gives 512 unchanged.
std::optional<double> vram_figure(std::string_view line) {
    const auto line_words = words(line);
    for (std::size_t i = 0; i + 1 < line_words.size(); ++i) {
        if (line_words[i] != "VRAM" && line_words[i] != "VRAM:") {
            continue;
        }
        const std::string_view size = line_words[i + 1];
        const std::string_view digits = strip_suffixes(strip_suffixes(size, "MB"), "GB");
        if (const auto figure = parse_number(digits)) {
            return size.ends_with("GB") ? *figure * 1024.0 : *figure;
        }
    }
    return std::nullopt;
}

// Only the value after the first colon is read, and only its first word, with no unit conversion:
// "DEDICATED: 4096 MB" gives 4096. "SHARED:" with nothing after the colon reads as 0. A line with
// no colon gives nullopt.
std::optional<double> pool_figure(std::string_view line) {
    if (!line.starts_with("DEDICATED") && !line.starts_with("SHARED")) {
        return std::nullopt;
    }
    const auto pieces = split(line, ':');
    if (pieces.size() < 2) {
        return std::nullopt;
    }
    const auto value_words = words(trim(pieces[1]));
    return parse_number(value_words.empty() ? std::string_view("0") : value_words.front());
}

// Lines that name neither VGA nor Display are skipped, as are such lines with no listed vendor.
// The vendors are tried in list order, so the first one found on the line wins even when another
// appears earlier in it. Cutting at the first double quote ends the name at the close of the
// quoted field.
std::optional<std::string> name_from_lspci(std::string_view output,
                                           std::initializer_list<std::string_view> vendors) {
    for (const std::string_view line : lines(output)) {
        if (line.find("VGA") == std::string_view::npos &&
            line.find("Display") == std::string_view::npos) {
            continue;
        }
        for (const std::string_view vendor : vendors) {
            const std::size_t at = line.find(vendor);
            if (at == std::string_view::npos) {
                continue;
            }
            std::string_view rest = line.substr(at);
            rest = rest.substr(0, rest.find('"'));
            return std::string(trim(rest));
        }
    }
    return std::nullopt;
}

}  // namespace

// Extra comma pieces are ignored. "8192, 1024" gives total 8192 and used 1024. "[N/A], [N/A]" does
// not parse and gives nullopt, which nvidia_memory_not_available tells apart from a broken output.
std::optional<MemoryFigures> parse_nvidia_memory(std::string_view output) {
    const auto pieces = split(first_gpu_line(output), ',');
    if (pieces.size() < 2) {
        return std::nullopt;
    }
    const auto total = parse_number(trim(pieces[0]));
    const auto used = parse_number(trim(pieces[1]));
    if (!total || !used) {
        return std::nullopt;
    }
    return MemoryFigures{*total, *used};
}

// Both figures must read "[N/A]"; a line with one number and one "[N/A]" gives false.
bool nvidia_memory_not_available(std::string_view output) {
    const auto pieces = split(first_gpu_line(output), ',');
    return pieces.size() >= 2 && trim(pieces[0]) == "[N/A]" && trim(pieces[1]) == "[N/A]";
}

std::string parse_nvidia_name(std::string_view output) {
    return std::string(trim(first_gpu_line(output)));
}

// Lines are trimmed before matching. A line holding "VRAM" whose figure fails is still offered to
// pool_figure. The first line that yields a figure ends the scan, so the order of the output
// decides.
std::optional<double> parse_rocm_vram_mb(std::string_view output) {
    for (const std::string_view raw : lines(output)) {
        const std::string_view line = trim(raw);
        if (line.find("VRAM") != std::string_view::npos) {
            if (const auto figure = vram_figure(line)) {
                return figure;
            }
        }
        if (const auto figure = pool_figure(line)) {
            return figure;
        }
    }
    return std::nullopt;
}

// With "AMD Radeon" listed first, a line holding it gives a name starting there, even when a bare
// "AMD" appears earlier on the line.
std::optional<std::string> amd_name_from_lspci(std::string_view output) {
    return name_from_lspci(output, {"AMD Radeon", "AMD"});
}

std::optional<std::string> intel_name_from_lspci(std::string_view output) {
    return name_from_lspci(output, {"Intel"});
}

std::optional<double> parse_intel_gpu_top_total_mb(std::string_view output) {
    // Text that json::has_nul_or_bom flags is refused before parsing.
    if (json::has_nul_or_bom(output)) {
        return std::nullopt;
    }
    // With no callback and exceptions off, malformed JSON yields a discarded value rather than a
    // throw.
    const auto document = nlohmann::json::parse(output.begin(), output.end(), nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        return std::nullopt;
    }
    const auto member = document.find("memory_total");
    // A floating-point memory_total is refused; only JSON integers pass.
    if (member == document.end() || !member->is_number_integer()) {
        return std::nullopt;
    }
    std::int64_t bytes = 0;
    // Non-negative integers can arrive as unsigned 64-bit values; any above INT64_MAX is refused.
    // Example: 8589934592 bytes / 1048576 gives 8192 MB.
    if (member->is_number_unsigned()) {
        const auto value = member->get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(INT64_MAX)) {
            return std::nullopt;
        }
        bytes = static_cast<std::int64_t>(value);
    } else {
        bytes = member->get<std::int64_t>();
    }
    return static_cast<double>(bytes) / kBytesPerMegabyte;
}

// The returned view points into `uevent`, which must outlive it. "DRIVER=" with nothing after it
// gives an empty view, not nullopt.
std::optional<std::string_view> uevent_driver(std::string_view uevent) {
    for (const std::string_view line : lines(uevent)) {
        if (line.starts_with("DRIVER=")) {
            return strip_prefixes(line, "DRIVER=");
        }
    }
    return std::nullopt;
}

// Unlike uevent_driver, every DRIVER= line is checked, and the match is exact: a value with
// trailing spaces does not count.
bool uevent_is_amdgpu(std::string_view uevent) {
    for (const std::string_view line : lines(uevent)) {
        if (line.starts_with("DRIVER=") && strip_prefixes(line, "DRIVER=") == "amdgpu") {
            return true;
        }
    }
    return false;
}

std::optional<std::string> uevent_product_name(std::string_view uevent) {
    for (const std::string_view line : lines(uevent)) {
        if (line.starts_with("PRODUCT_NAME=")) {
            return std::string(strip_prefixes(line, "PRODUCT_NAME="));
        }
    }
    return std::nullopt;
}

}  // namespace kv::probe
