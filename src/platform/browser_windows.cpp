// The default browser through ShellExecuteW with the "open" verb. Only web
// addresses are handed over: the shell would run a program or open a
// document for any other text.

// clang-format off
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
// clang-format on

#include <cctype>
#include <string>

#include "platform/browser.h"
#include "platform/utf16.h"

namespace kv::platform {
namespace {

bool starts_with_ignoring_case(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (std::tolower(c) != prefix[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

void open_in_browser(const std::string& url) {
    if (!starts_with_ignoring_case(url, "http://") && !starts_with_ignoring_case(url, "https://")) {
        return;
    }
    // The shell's handlers may use COM; it is set up for this call only when
    // the thread has none yet.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const std::wstring address = to_utf16(url);
    ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    if (SUCCEEDED(com)) {
        CoUninitialize();
    }
}

}  // namespace kv::platform
