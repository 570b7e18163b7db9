// The libraries loaded when first needed (libcurl, libsecret, GIO): found on
// this machine, and a library that cannot be loaded or lacks a function is an
// error that names it, never a crash.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/curl_library.h"
#include "platform/gio_library.h"

namespace kv::platform {
namespace {

TEST(SharedLibrary, TheSystemsLibrariesLoadWithEveryFunction) {
    auto curl = load_curl_library(kCurlLibraryFile);
    ASSERT_TRUE(curl) << curl.error();
    EXPECT_STREQ(curl->easy_strerror(CURLE_COULDNT_CONNECT), "Couldn't connect to server");
    curl_slist* list = curl->slist_append(nullptr, "Accept: */*");
    ASSERT_NE(list, nullptr);
    curl->slist_free_all(list);

    auto secret = load_secret_library(kSecretLibraryFile);
    ASSERT_TRUE(secret) << secret.error();
    EXPECT_NE(secret->service_get_type(), GType{0});
    gchar* escaped = secret->gio.markup_escape_text("a<b", -1);
    EXPECT_STREQ(escaped, "a&lt;b");
    secret->gio.free(escaped);

    auto gio = load_gio_library(kGioLibraryFile);
    ASSERT_TRUE(gio) << gio.error();
}

TEST(SharedLibrary, AnUnusableLibraryIsAnErrorNamingIt) {
    // Each loader's error, or nothing when the library loaded.
    using Load = std::function<std::string(const std::string&)>;
    const auto error_of = [](const auto& loaded) {
        return loaded ? std::string() : loaded.error();
    };
    const Load curl = [&](const std::string& file) { return error_of(load_curl_library(file)); };
    const Load secret = [&](const std::string& file) {
        return error_of(load_secret_library(file));
    };
    const Load gio = [&](const std::string& file) { return error_of(load_gio_library(file)); };
    struct Case {
        const Load& load;
        const char* file;
        const char* said;  // besides the file's name
    };
    for (const Case& c : {
             Case{curl, "libkv-no-such-library.so.0", "cannot load"},
             Case{secret, "libkv-no-such-library.so.0", "cannot load"},
             // Libraries that load but are not the one asked for: the first
             // missing function is named.
             Case{curl, "libz.so.1", "has no function curl_global_init"},
             Case{gio, "libz.so.1", "has no function g_free"},
             Case{secret, kGioLibraryFile, "has no function secret_service_get_type"},
         }) {
        const std::string error = c.load(c.file);
        ASSERT_FALSE(error.empty()) << c.file << " loaded";
        EXPECT_NE(error.find(c.file), std::string::npos) << error;
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace kv::platform
