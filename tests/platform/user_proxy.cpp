// clang-format off
#include <windows.h>
#include <wininet.h>
// clang-format on

#include "platform/user_proxy.h"

#include <array>

#include "platform/utf16.h"

namespace kv::test {
namespace {

using Options = std::array<INTERNET_PER_CONN_OPTIONW, 4>;

// The four per-connection options in a fixed order (flags, proxy server, bypass list, autoconfig
// script address); query and apply both index them 0 to 3 by this order.
Options options() {
    Options out{};
    out[0].dwOption = INTERNET_PER_CONN_FLAGS;
    out[1].dwOption = INTERNET_PER_CONN_PROXY_SERVER;
    out[2].dwOption = INTERNET_PER_CONN_PROXY_BYPASS;
    out[3].dwOption = INTERNET_PER_CONN_AUTOCONFIG_URL;
    return out;
}

// The returned list points into opts, so opts must outlive it and every call that is given it.
INTERNET_PER_CONN_OPTION_LISTW list(Options& opts) {
    INTERNET_PER_CONN_OPTION_LISTW out{};
    out.dwSize = sizeof(out);
    out.pszConnection = nullptr;  // the local network's connection
    out.dwOptionCount = static_cast<DWORD>(opts.size());
    out.pOptions = opts.data();
    return out;
}

// Copies a string WinINet allocated for the query and frees it with GlobalFree; a null pointer
// gives an empty string.
std::wstring take(wchar_t* text) {
    std::wstring out = text != nullptr ? text : L"";
    if (text != nullptr) {
        GlobalFree(text);
    }
    return out;
}

// On a failed query this gives nullopt, and the destructor then restores nothing.
std::optional<UserProxy::Settings> query() {
    Options opts = options();
    INTERNET_PER_CONN_OPTION_LISTW l = list(opts);
    DWORD size = sizeof(l);
    if (InternetQueryOptionW(nullptr, INTERNET_OPTION_PER_CONNECTION_OPTION, &l, &size) == FALSE) {
        return std::nullopt;
    }
    return UserProxy::Settings{opts[0].Value.dwValue, take(opts[1].Value.pszValue),
                               take(opts[2].Value.pszValue), take(opts[3].Value.pszValue)};
}

// Taken by value, so the wide strings stay alive and writable for the data() pointers handed to
// WinINet.
bool apply(UserProxy::Settings settings) {
    Options opts = options();
    opts[0].Value.dwValue = settings.flags;
    opts[1].Value.pszValue = settings.server.data();
    opts[2].Value.pszValue = settings.bypass.data();
    opts[3].Value.pszValue = settings.script.data();
    INTERNET_PER_CONN_OPTION_LISTW l = list(opts);
    const bool set =
        InternetSetOptionW(nullptr, INTERNET_OPTION_PER_CONNECTION_OPTION, &l, sizeof(l)) != FALSE;
    // Tells the running programs, WinHTTP's proxy service among them.
    InternetSetOptionW(nullptr, INTERNET_OPTION_SETTINGS_CHANGED, nullptr, 0);
    // The change notices go out even when setting failed; only the setting's own result is
    // returned.
    InternetSetOptionW(nullptr, INTERNET_OPTION_REFRESH, nullptr, 0);
    return set;
}

}  // namespace

// The settings are saved before anything changes; the new ones set both the direct and proxy
// flags, the given server, and an empty bypass list and script.
UserProxy::UserProxy(const std::string& server) : saved_(query()) {
    applied_ = apply({PROXY_TYPE_DIRECT | PROXY_TYPE_PROXY, platform::to_utf16(server), L"", L""});
}

// Restores only what the constructor's query saved.
UserProxy::~UserProxy() {
    if (saved_) {
        apply(*saved_);
    }
}

}  // namespace kv::test
