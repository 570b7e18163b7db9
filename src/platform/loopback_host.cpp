/*
 * Decides whether a URL's host is this machine's loopback. Brackets and an IPv6 zone are stripped
 * first. Text with a colon must parse as IPv6 and equal ::1 or an IPv4-mapped 127 address, and it
 * is never loopback when it does not parse. Other text that parses as dotted-decimal IPv4 needs a
 * first byte of 127, and anything else is matched as a name against localhost. Each parser returns
 * nullopt on any malformed part.
 */
#include "platform/loopback_host.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace kv::platform {
namespace {

using Ipv4 = std::array<std::uint8_t, 4>;
using Ipv6 = std::array<std::uint16_t, 8>;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

int hex_value(char c) {
    if (is_digit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Folds only ASCII letters; any other byte must match exactly.
bool equals_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// Four decimal parts of one to three digits, each at most 255.
std::optional<Ipv4> parse_ipv4(std::string_view text) {
    Ipv4 out{};
    std::size_t part = 0;
    // Each pass takes the text up to the next dot. A fifth part is refused at the top
    // ("127.0.0.1.5"), and too few parts are refused after the loop ("127.1"). Leading zeros are
    // read as decimal, so "010" is 10.
    for (;;) {
        const std::size_t dot = text.find('.');
        const std::string_view piece = text.substr(0, dot);
        if (part == out.size() || piece.empty() || piece.size() > 3 ||
            !std::all_of(piece.begin(), piece.end(), is_digit)) {
            return std::nullopt;
        }
        int value = 0;
        for (const char c : piece) {
            value = value * 10 + (c - '0');
        }
        // Three digits can reach 999.
        if (value > 255) {
            return std::nullopt;
        }
        out[part++] = static_cast<std::uint8_t>(value);
        if (dot == std::string_view::npos) {
            break;
        }
        text.remove_prefix(dot + 1);
    }
    if (part != out.size()) {
        return std::nullopt;
    }
    return out;
}

// The groups of one side of "::": pieces of one to four hex digits between
// single colons; the last piece of the address may be an IPv4 address.
std::optional<std::vector<std::uint16_t>> parse_groups(std::string_view text, bool last_side) {
    std::vector<std::uint16_t> groups;
    if (text.empty()) {
        return groups;
    }
    for (;;) {
        const std::size_t colon = text.find(':');
        const std::string_view piece = text.substr(0, colon);
        if (colon == std::string_view::npos && last_side &&
            piece.find('.') != std::string_view::npos) {
            const std::optional<Ipv4> v4 = parse_ipv4(piece);
            if (!v4) {
                return std::nullopt;
            }
            groups.push_back(static_cast<std::uint16_t>(((*v4)[0] << 8) | (*v4)[1]));
            groups.push_back(static_cast<std::uint16_t>(((*v4)[2] << 8) | (*v4)[3]));
            return groups;
        }
        // An empty piece refuses a stray leading or trailing single colon, such as "1:2:".
        if (piece.empty() || piece.size() > 4) {
            return std::nullopt;
        }
        // At most four hex digits, so the value fits in 16 bits.
        unsigned value = 0;
        for (const char c : piece) {
            const int digit = hex_value(c);
            if (digit < 0) {
                return std::nullopt;
            }
            value = value * 16 + static_cast<unsigned>(digit);
        }
        groups.push_back(static_cast<std::uint16_t>(value));
        if (colon == std::string_view::npos) {
            return groups;
        }
        text.remove_prefix(colon + 1);
    }
}

std::optional<Ipv6> parse_ipv6(std::string_view text) {
    const std::size_t gap = text.find("::");
    const bool has_gap = gap != std::string_view::npos;
    // Only one "::" is allowed. Searching from gap + 1 also catches ":::", where the two matches
    // overlap.
    if (has_gap && text.find("::", gap + 1) != std::string_view::npos) {
        return std::nullopt;
    }
    // Without a gap, the whole text is one side and may end in IPv4. With a gap, only the tail
    // may.
    const auto head = parse_groups(has_gap ? text.substr(0, gap) : text, !has_gap);
    const auto tail = parse_groups(has_gap ? text.substr(gap + 2) : std::string_view(), true);
    if (!head || !tail) {
        return std::nullopt;
    }
    const std::size_t count = head->size() + tail->size();
    // A gap stands for at least one zero group, so at most seven groups can be written with it,
    // and exactly eight without it. For "::1", head is empty and tail is {1}, which gives
    // 0,0,0,0,0,0,0,1.
    if (has_gap ? count > 7 : count != 8) {
        return std::nullopt;
    }
    Ipv6 out{};
    std::copy(head->begin(), head->end(), out.begin());
    // The tail is right-aligned, and the zero-initialised groups in between fill the gap.
    std::copy(tail->begin(), tail->end(), out.end() - static_cast<std::ptrdiff_t>(tail->size()));
    return out;
}

bool is_loopback_name(std::string_view name) {
    // One final dot is dropped. A name whose last label is localhost is then cut to that label, so
    // "a.LOCALHOST." matches, while "xlocalhost" is not cut and fails.
    if (name.ends_with('.')) {
        name.remove_suffix(1);
    }
    constexpr std::string_view kLocalhost = "localhost";
    if (name.size() > kLocalhost.size() && name[name.size() - kLocalhost.size() - 1] == '.') {
        name.remove_prefix(name.size() - kLocalhost.size());
    }
    return equals_ignoring_case(name, kLocalhost);
}

}  // namespace

bool is_loopback_host(std::string_view host) {
    if (host.starts_with('[') && host.ends_with(']')) {
        host = host.substr(1, host.size() - 2);
    }
    // The zone after '%' is dropped before parsing.
    if (host.find(':') != std::string_view::npos) {
        host = host.substr(0, host.find('%'));  // the zone names an interface
        const std::optional<Ipv6> v6 = parse_ipv6(host);
        if (!v6) {
            return false;
        }
        constexpr Ipv6 kLoopback{0, 0, 0, 0, 0, 0, 0, 1};
        // This matches ::ffff:127.x.x.x: five zero groups, then 0xFFFF, then a group whose high
        // byte is 127.
        const bool mapped =
            std::all_of(v6->begin(), v6->begin() + 5, [](auto g) { return g == 0; }) &&
            (*v6)[5] == 0xFFFF && ((*v6)[6] >> 8) == 127;
        return *v6 == kLoopback || mapped;
    }
    if (const std::optional<Ipv4> v4 = parse_ipv4(host)) {
        return (*v4)[0] == 127;
    }
    return is_loopback_name(host);
}

}  // namespace kv::platform
