/*
 * Text helpers for tool output. Splitting and trimming use Unicode white space, decoded from UTF-8
 * leniently one character at a time, so malformed bytes count as content, never as space.
 * parse_number first checks the literal's shape itself and only then calls from_chars. When
 * from_chars reports the value out of range, decimal_order's power of ten chooses between infinity
 * and zero.
 */
#include "probe/text.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>

#include "platform/utf8.h"

namespace kv::probe {
namespace {

// Length of the white-space character that starts at `at`, or 0.
std::size_t space_at(std::string_view text, std::size_t at) {
    // A malformed sequence reports not well formed, giving 0, so callers treat those bytes as
    // content.
    const auto c = platform::decode_utf8_at(text, at, platform::Utf8Mode::Lenient);
    return c.well_formed && is_white_space(c.code_point) ? c.length : 0;
}

// Length of the white-space character that ends at `end`, or 0.
std::size_t space_before(std::string_view text, std::size_t end) {
    // Requires end > 0. Walks back over at most three continuation bytes to the lead byte, then
    // requires the decoded character to end exactly at `end`. Example: U+3000 (E3 80 80) before
    // `end` backs up two bytes to E3, decodes length 3, and 3 is returned.
    std::size_t start = end - 1;
    while (start > 0 && end - start < 4 &&
           (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
        --start;
    }
    const auto c = platform::decode_utf8_at(text, start, platform::Utf8Mode::Lenient);
    return c.well_formed && start + c.length == end && is_white_space(c.code_point) ? c.length : 0;
}

// `lower` must already be lower case; only ASCII A–Z is folded.
bool equals_ignoring_case(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != lower[i]) {
            return false;
        }
    }
    return true;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Digits, an optional point with digits (at least one digit in all) and an
// optional exponent.
bool is_decimal_literal(std::string_view text) {
    // "5." and ".5" pass, but "." and "1e" fail. No sign is accepted here, because parse_number
    // strips one sign beforehand, so "--1" fails.
    std::size_t at = 0;
    std::size_t digits = 0;
    while (at < text.size() && is_digit(text[at])) {
        ++at;
        ++digits;
    }
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && is_digit(text[at])) {
            ++at;
            ++digits;
        }
    }
    if (digits == 0) {
        return false;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            ++at;
        }
        std::size_t exponent_digits = 0;
        while (at < text.size() && is_digit(text[at])) {
            ++at;
            ++exponent_digits;
        }
        if (exponent_digits == 0) {
            return false;
        }
    }
    return at == text.size();
}

// The power of ten of the first significant digit of a decimal literal
// ("123" gives 2, "0.05" gives -2, "1e400" gives 400); nullopt for zero.
std::optional<long long> decimal_order(std::string_view literal) {
    // Example "12.5e-3": the exponent is -3 and the point is at 2; the first nonzero digit is at
    // 0, giving 2-0-1 = 1, so the result is 1 + (-3) = -2 (0.0125).
    const std::size_t exponent_at = literal.find_first_of("eE");
    long long exponent = 0;
    if (exponent_at != std::string_view::npos) {
        std::string_view digits = literal.substr(exponent_at + 1);
        const bool negative = !digits.empty() && digits.front() == '-';
        if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
            digits.remove_prefix(1);
        }
        for (const char c : digits) {
            // Saturating at a billion keeps an exponent with many digits from overflowing long
            // long; each step stays below 10^10.
            exponent = std::min<long long>(exponent * 10 + (c - '0'), 1'000'000'000);
        }
        exponent = negative ? -exponent : exponent;
        literal = literal.substr(0, exponent_at);
    }
    const std::size_t point = std::min(literal.find('.'), literal.size());
    for (std::size_t i = 0; i < literal.size(); ++i) {
        if (literal[i] >= '1' && literal[i] <= '9') {
            const long long position = static_cast<long long>(i);
            const long long whole_digits = static_cast<long long>(point);
            return exponent + (i < point ? whole_digits - position - 1 : whole_digits - position);
        }
    }
    return std::nullopt;
}

}  // namespace

bool is_white_space(char32_t c) {
    switch (c) {
        case 0x09:
        case 0x0A:
        case 0x0B:
        case 0x0C:
        case 0x0D:
        case 0x20:
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
            return true;
        default:
            // U+2000 to U+200A; with the fourteen cases above, these make the 25 White_Space
            // characters.
            return c >= 0x2000 && c <= 0x200A;
    }
}

// The trailing loop stops at `start`, so all-space text gives an empty view rather than crossing
// the leading cut.
std::string_view trim(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t length = space_at(text, start);
        if (length == 0) {
            break;
        }
        start += length;
    }
    std::size_t end = text.size();
    while (end > start) {
        const std::size_t length = space_before(text, end);
        if (length == 0) {
            break;
        }
        end -= length;
    }
    return text.substr(start, end - start);
}

// "a\n" gives only "a", and "\n\n" gives two empty lines. A "\r" at the very end with no line feed
// after it is kept.
std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> result;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) {
            result.push_back(text);
            break;
        }
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        result.push_back(line);
        text.remove_prefix(end + 1);
    }
    return result;
}

// Bytes that are not space are taken one at a time, so a multi-byte character or a malformed byte
// stays inside its word.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> result;
    std::size_t at = 0;
    std::size_t word_start = 0;
    bool in_word = false;
    while (at < text.size()) {
        const std::size_t space = space_at(text, at);
        if (space > 0) {
            if (in_word) {
                result.push_back(text.substr(word_start, at - word_start));
                in_word = false;
            }
            at += space;
        } else {
            if (!in_word) {
                word_start = at;
                in_word = true;
            }
            ++at;
        }
    }
    if (in_word) {
        result.push_back(text.substr(word_start));
    }
    return result;
}

std::optional<double> parse_number(std::string_view text) {
    std::string_view body = text;
    bool negative = false;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    // "+inf", "-Infinity" and "NaN" are accepted here, before the shape check would reject them. A
    // negative NaN is returned with its sign bit set.
    if (equals_ignoring_case(body, "inf") || equals_ignoring_case(body, "infinity")) {
        const double infinity = std::numeric_limits<double>::infinity();
        return negative ? -infinity : infinity;
    }
    if (equals_ignoring_case(body, "nan")) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return negative ? -nan : nan;
    }
    if (!is_decimal_literal(body)) {
        return std::nullopt;
    }
    double value = 0.0;
    const auto [end, error] =
        std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
    // from_chars reports out of range and decimal_order picks the result: "1e400" has order 400
    // and becomes infinity, "1e-400" has order -400 and becomes 0. A zero literal has no order and
    // also gives 0, and the sign is applied afterwards.
    if (error == std::errc::result_out_of_range) {
        // Too large in magnitude for a double gives infinity, too small gives 0.
        const auto order = decimal_order(body);
        value = order && *order >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (error != std::errc{} || end != body.data() + body.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::string_view strip_prefixes(std::string_view text, std::string_view prefix) {
    // Every text starts with the empty string, so without this guard the loop would never end.
    if (prefix.empty()) {
        return text;
    }
    while (text.starts_with(prefix)) {
        text.remove_prefix(prefix.size());
    }
    return text;
}

std::string_view strip_suffixes(std::string_view text, std::string_view suffix) {
    // As with prefixes, an empty suffix would match forever.
    if (suffix.empty()) {
        return text;
    }
    while (text.ends_with(suffix)) {
        text.remove_suffix(suffix.size());
    }
    return text;
}

}  // namespace kv::probe
