#pragma once
// Text helpers for reading tool output and system files. White space is every
// character with the Unicode White_Space property.

#include <optional>
#include <string_view>
#include <vector>

namespace kv::probe {

bool is_white_space(char32_t c);

// Without leading and trailing white space.
std::string_view trim(std::string_view text);

// Split at each line feed; a carriage return right before a line feed is
// dropped; a last line without a line feed counts; an empty text has no lines.
std::vector<std::string_view> lines(std::string_view text);

// The non-empty runs between white-space characters.
std::vector<std::string_view> words(std::string_view text);

// A decimal floating-point literal with optional sign, fraction and exponent,
// or inf, infinity or nan in any letter case, and nothing else: no
// surrounding or inner spaces, no trailing characters.
std::optional<double> parse_number(std::string_view text);

// Every leading repetition of `prefix` removed ("DRIVER=DRIVER=x" gives "x").
std::string_view strip_prefixes(std::string_view text, std::string_view prefix);
// Every trailing repetition of `suffix` removed.
std::string_view strip_suffixes(std::string_view text, std::string_view suffix);

}  // namespace kv::probe
