/*
 * Decodes UTF-8 one sequence at a time through per-lead-byte rules, and builds repair, validation
 * and code-point iteration on that one decoder, all in strict mode. A rule gives the sequence
 * length, the bits the lead contributes and the allowed range of the second byte; later bytes must
 * be plain continuation bytes. Strict rules narrow the second byte, while lenient rules check only
 * the bit pattern.
 */
#include "platform/utf8.h"

#include <cstddef>

namespace kv::platform {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// What a lead byte asks of the bytes that follow it; length 0 for a byte
// that cannot start a sequence.
struct LeadRule {
    std::size_t length = 0;
    unsigned char value_bits = 0;
    // The defaults accept any continuation byte as the second byte; only some strict leads narrow
    // this range.
    unsigned char second_low = 0x80;
    unsigned char second_high = 0xBF;
};

LeadRule strict_rule(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) {
        return {2, 0x1F};
    }
    if (lead == 0xE0) {
        // The raised lower bound on the second byte rejects overlong three-byte forms; 0xF0 with
        // 0x90 does the same for four bytes.
        return {3, 0x0F, 0xA0};
    }
    if (lead == 0xED) {
        return {3, 0x0F, 0x80, 0x9F};  // no surrogates
    }
    if (lead >= 0xE1 && lead <= 0xEF) {
        return {3, 0x0F};
    }
    if (lead == 0xF0) {
        return {4, 0x07, 0x90};
    }
    if (lead >= 0xF1 && lead <= 0xF3) {
        return {4, 0x07};
    }
    if (lead == 0xF4) {
        return {4, 0x07, 0x80, 0x8F};  // nothing above U+10FFFF
    }
    return {};  // a continuation byte, C0, C1 or F5 to FF
}

LeadRule lenient_rule(unsigned char lead) {
    if ((lead & 0xE0) == 0xC0) {
        return {2, 0x1F};
    }
    if ((lead & 0xF0) == 0xE0) {
        return {3, 0x0F};
    }
    if ((lead & 0xF8) == 0xF0) {
        return {4, 0x07};
    }
    return {};
}

}  // namespace

Utf8Sequence decode_utf8_at(std::string_view bytes, std::size_t at, Utf8Mode mode) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        return {lead, 1, true};
    }
    const LeadRule rule = mode == Utf8Mode::Strict ? strict_rule(lead) : lenient_rule(lead);
    // A byte that cannot lead gives the default result (not well-formed, length 1), so callers
    // advance by one byte.
    if (rule.length == 0) {
        return {};
    }
    const auto ill_formed = [&](std::size_t subpart) {
        // In strict mode the i bytes already accepted, lead included, form the maximal ill-formed
        // subpart and are consumed together; lenient mode consumes only the lead. Example: E2 82
        // followed by 41 gives length 2, so the next read starts at 41.
        return Utf8Sequence{0, mode == Utf8Mode::Strict ? subpart : 1, false};
    };
    char32_t value = lead & rule.value_bits;
    for (std::size_t i = 1; i < rule.length; ++i) {
        if (at + i >= bytes.size()) {
            return ill_formed(i);
        }
        const unsigned char b = byte(at + i);
        const unsigned char low = i == 1 ? rule.second_low : 0x80;
        const unsigned char high = i == 1 ? rule.second_high : 0xBF;
        if (b < low || b > high) {
            return ill_formed(i);
        }
        value = (value << 6) | (b & 0x3Fu);
    }
    return {value, rule.length, true};
}

std::string repair_utf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    std::size_t at = 0;
    while (at < bytes.size()) {
        const Utf8Sequence sequence = decode_utf8_at(bytes, at, Utf8Mode::Strict);
        if (sequence.well_formed) {
            text.append(bytes.substr(at, sequence.length));
        } else {
            text.append(kReplacement);
        }
        at += sequence.length;
    }
    return text;
}

bool is_valid_utf8(std::string_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const Utf8Sequence sequence = decode_utf8_at(bytes, at, Utf8Mode::Strict);
        if (!sequence.well_formed) {
            return false;
        }
        at += sequence.length;
    }
    return true;
}

void for_each_code_point(std::string_view bytes, const std::function<void(char32_t)>& visit) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const Utf8Sequence sequence = decode_utf8_at(bytes, at, Utf8Mode::Strict);
        visit(sequence.well_formed ? sequence.code_point : 0xFFFD);
        at += sequence.length;
    }
}

}  // namespace kv::platform
