/*
 * Converts between UTF-8 and UTF-16 through the Win32 conversion calls, each in two passes: a call
 * with no buffer measures the result, then a second call fills a string of that size. Ill-formed
 * input is repaired first, so the system sees only well-formed text. system_error_text builds on
 * to_utf8.
 */
#include "platform/utf16.h"

#include <windows.h>

#include <climits>

#include "platform/utf8.h"

namespace kv::platform {

std::wstring to_utf16(std::string_view utf8) {
    // Empty input returns empty without calling the system, and input longer than INT_MAX also
    // returns empty, since the Win32 calls take an int length.
    if (utf8.empty() || utf8.size() > INT_MAX) {
        return {};
    }
    // MultiByteToWideChar drops some ill-formed sequences instead of marking
    // them, so the text is repaired first.
    const std::string text = repair_utf8(utf8);
    const int length = static_cast<int>(text.size());
    const int wide = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    if (wide <= 0) {
        return {};
    }
    std::wstring out(static_cast<std::size_t>(wide), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), length, out.data(), wide);
    return out;
}

std::string to_utf8(std::wstring_view utf16) {
    if (utf16.empty() || utf16.size() > INT_MAX) {
        return {};
    }
    // Lone surrogates become U+FFFD here, as the conversion leaves them to
    // the caller.
    std::wstring text(utf16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        // A high surrogate followed by a low one is a pair and is kept; stepping past the low half
        // stops it from being taken as lone. Example: D83D DE00 stays, a lone DC00 becomes FFFD.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            text[i] = 0xFFFD;
        }
    }
    const int length = static_cast<int>(text.size());
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) {
        return {};
    }
    std::string out(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data(), bytes, nullptr, nullptr);
    return out;
}

std::string system_error_text(unsigned long code) {
    wchar_t* buffer = nullptr;
    const DWORD flags =
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    const DWORD length =
        FormatMessageW(flags, nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text;
    if (length > 0 && buffer != nullptr) {
        text = to_utf8(std::wstring_view(buffer, length));
    }
    if (buffer != nullptr) {
        LocalFree(buffer);
    }
    // Strips the trailing line break, spaces and final period of the system message; when nothing
    // is left, or no message was found, the result is "error N".
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' ||
                             text.back() == '.')) {
        text.pop_back();
    }
    return text.empty() ? "error " + std::to_string(code) : text;
}

}  // namespace kv::platform
