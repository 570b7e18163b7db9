/*
 * Opens libcurl's shared library and looks up, by name, each function the HTTP client uses,
 * filling a CurlLibrary of function pointers; nothing is called or initialised here. If the file
 * cannot be opened or any function cannot be found, an error string is returned instead of a
 * partly filled struct.
 */
#include "platform/curl_library.h"

#include "platform/shared_library.h"

namespace kv::platform {

Result<CurlLibrary, std::string> load_curl_library(const std::string& file) {
    auto library = SharedLibrary::open(file);
    if (!library) {
        return fail(std::move(library.error()));
    }
    CurlLibrary curl;
    // Every bind in the list is attempted; all_bound folds their results, and if it reports a
    // failure, that error is returned.
    auto bound = all_bound({
        library->bind(curl.global_init, "curl_global_init"),
        library->bind(curl.free, "curl_free"),
        library->bind(curl.strequal, "curl_strequal"),
        library->bind(curl.url, "curl_url"),
        library->bind(curl.url_cleanup, "curl_url_cleanup"),
        library->bind(curl.url_set, "curl_url_set"),
        library->bind(curl.url_get, "curl_url_get"),
        library->bind(curl.url_strerror, "curl_url_strerror"),
        library->bind(curl.easy_init, "curl_easy_init"),
        library->bind(curl.easy_cleanup, "curl_easy_cleanup"),
        library->bind(curl.easy_setopt, "curl_easy_setopt"),
        library->bind(curl.easy_getinfo, "curl_easy_getinfo"),
        library->bind(curl.easy_strerror, "curl_easy_strerror"),
        library->bind(curl.multi_init, "curl_multi_init"),
        library->bind(curl.multi_cleanup, "curl_multi_cleanup"),
        library->bind(curl.multi_add_handle, "curl_multi_add_handle"),
        library->bind(curl.multi_remove_handle, "curl_multi_remove_handle"),
        library->bind(curl.multi_perform, "curl_multi_perform"),
        library->bind(curl.multi_info_read, "curl_multi_info_read"),
        library->bind(curl.multi_poll, "curl_multi_poll"),
        library->bind(curl.slist_append, "curl_slist_append"),
        library->bind(curl.slist_free_all, "curl_slist_free_all"),
    });
    if (!bound) {
        return fail(std::move(bound.error()));
    }
    // Reached only when every pointer is bound, so callers need not test them for null.
    return curl;
}

}  // namespace kv::platform
