#pragma once
// The functions of libcurl that the HTTP client calls, found in the library
// at the first request (shared_library.h): libcurl and the TLS, Kerberos,
// LDAP and SSH libraries behind it are not loaded at start.

#include <curl/curl.h>

#include <string>

#include "common/result.h"

namespace kv::platform {

// libcurl's file as the dynamic linker knows it (Debian's libcurl4).
inline constexpr const char* kCurlLibraryFile = "libcurl.so.4";

struct CurlLibrary {
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_free) free = nullptr;
    decltype(&::curl_strequal) strequal = nullptr;
    decltype(&::curl_url) url = nullptr;
    decltype(&::curl_url_cleanup) url_cleanup = nullptr;
    decltype(&::curl_url_set) url_set = nullptr;
    decltype(&::curl_url_get) url_get = nullptr;
    decltype(&::curl_url_strerror) url_strerror = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
};

// Loads `file` and finds every function of CurlLibrary in it; the error names
// the file and what is missing. Nothing is initialised.
Result<CurlLibrary, std::string> load_curl_library(const std::string& file);

}  // namespace kv::platform
