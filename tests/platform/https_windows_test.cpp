// WinHTTP over TLS, against the native HTTPS server of the wine_tls fixture
// (tls_fixture.sh): trust through the CA file, refusal of a certificate from
// another authority, and of one the system's store does not know.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/http.h"

namespace kv::platform {
namespace {

// The fixture's folder as Wine sees it (the Linux root is drive Z:).
std::string fixture_file(const std::string& name) {
    const char* build = std::getenv("KV_BUILD_DIR");
    return std::string("Z:") + (build != nullptr ? build : "") + "/tests/platform/wine-tls/" + name;
}

std::string hello_url() {
    std::ifstream in(fixture_file("port"));
    const std::string port{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // By name: Wine matches a certificate's DNS names but not its IP addresses.
    return "https://localhost:" + port + "/hello";
}

HttpRequest hello(const std::string& ca_file) {
    HttpRequest request;
    request.url = hello_url();
    request.ca_file = ca_file;
    return request;
}

TEST(HttpsWindows, TheCaFileMakesTheServerTrusted) {
    const auto got = send(hello(fixture_file("ca.pem")));
    ASSERT_TRUE(got) << got.error().detail;
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, "hello over TLS");
}

TEST(HttpsWindows, UntrustedCertificatesAreSendFailures) {
    for (const std::string& ca_file : {fixture_file("other-ca.pem"), std::string()}) {
        const auto got = send(hello(ca_file));
        ASSERT_FALSE(got) << ca_file;
        EXPECT_EQ(got.error().kind, HttpError::Kind::Send) << ca_file;
        EXPECT_EQ(got.error().url, hello_url());
    }
}

TEST(HttpsWindows, AnUnreadableCaFileIsASendFailure) {
    const auto got = send(hello(fixture_file("no-such.pem")));
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().kind, HttpError::Kind::Send);
}

}  // namespace
}  // namespace kv::platform
