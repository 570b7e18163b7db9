// The default browser through ShellExecuteW with the "open" verb. Only web
// addresses are handed over: the shell would run a program or open a
// document for any other text.

// clang-format off
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
// clang-format on

#include <string>

#include "platform/browser.h"
#include "platform/utf16.h"
#include "platform/web_address.h"

namespace kv::platform {

void open_in_browser(const std::string& url) {
    if (!is_web_address(url)) {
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
