/*
 * Reads physical memory on Linux from the text of /proc/meminfo. physical_memory reads the file
 * through read_meminfo, which hands the contents to parse_meminfo. That function splits the text
 * into lines and passes what follows the colon of the MemTotal and MemAvailable lines to
 * kilobytes_line. An unreadable file, a malformed figure or a missing key gives 0 for both
 * figures.
 */
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "platform/files.h"
#include "platform/meminfo_linux.h"
#include "platform/memory.h"

namespace kv::platform {
namespace {

// The figure of a line "Key:   12345 kB", in bytes.
std::optional<std::uint64_t> kilobytes_line(std::string_view line) {
    // Leading blanks are skipped by hand because from_chars does not skip whitespace, so for "
    // 16384 kB" the reading starts at the 1.
    std::size_t at = 0;
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) {
        ++at;
    }
    std::uint64_t kilobytes = 0;
    const auto [end, error] =
        std::from_chars(line.data() + at, line.data() + line.size(), kilobytes);
    // A field with no digits, or a figure too large for uint64, gives nullopt.
    if (error != std::errc{} || end == line.data() + at) {
        return std::nullopt;
    }
    std::string_view unit(end, static_cast<std::size_t>(line.data() + line.size() - end));
    while (!unit.empty() && (unit.front() == ' ' || unit.front() == '\t')) {
        unit.remove_prefix(1);
    }
    // A trailing '\r' is trimmed as well, so a line ending in CRLF still matches "kB".
    while (!unit.empty() && (unit.back() == ' ' || unit.back() == '\t' || unit.back() == '\r')) {
        unit.remove_suffix(1);
    }
    // The division stops kilobytes * 1024 from wrapping; 16384 kB gives 16777216 bytes.
    if (unit != "kB" || kilobytes > std::numeric_limits<std::uint64_t>::max() / 1024) {
        return std::nullopt;
    }
    return kilobytes * 1024;
}

}  // namespace

PhysicalMemory parse_meminfo(std::string_view text) {
    std::optional<std::uint64_t> total;
    std::optional<std::uint64_t> available;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        const std::string_view key = line.substr(0, colon);
        // Only the first line for each key counts, and a later duplicate is ignored. A malformed
        // first line fails the whole parse.
        if (key == "MemTotal" && !total) {
            total = kilobytes_line(line.substr(colon + 1));
            if (!total) {
                return {};
            }
        } else if (key == "MemAvailable" && !available) {
            available = kilobytes_line(line.substr(colon + 1));
            if (!available) {
                return {};
            }
        }
    }
    if (!total || !available) {
        return {};
    }
    return {*total, *available};
}

PhysicalMemory read_meminfo(const std::filesystem::path& path) {
    const auto contents = read_whole_file(path);
    if (!contents) {
        return {};
    }
    return parse_meminfo(*contents);
}

PhysicalMemory physical_memory() {
    return read_meminfo("/proc/meminfo");
}

}  // namespace kv::platform
