// WinHTTP and the user's proxy: a host elsewhere is reached through the proxy
// of the user's settings (here a tunnelling proxy on loopback in front of the
// native HTTPS server of the wine_tls fixture, which the request names
// remote.test, a name that only the proxy resolves); the core on this
// machine's loopback is reached directly, with a proxy that fails every
// request set for the user and in the variables that Wine's WinHTTP reads
// for its default proxy.

// clang-format off
#include <winsock2.h>
#include <windows.h>
// clang-format on

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/http.h"
#include "platform/user_proxy.h"
#include "support/scoped_env.h"
#include "support/test_proxy.h"
#include "support/test_server.h"

namespace kv::platform {
namespace {

// The fixture's folder as Wine sees it (the Linux root is drive Z:).
std::string fixture_file(const std::string& name) {
    const char* build = std::getenv("KV_BUILD_DIR");
    return std::string("Z:") + (build != nullptr ? build : "") + "/tests/platform/wine-tls/" + name;
}

std::string fixture_port() {
    std::ifstream in(fixture_file("port"));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool under_wine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

TEST(ProxyWindows, OtherHostsGoThroughTheUsersProxy) {
    test::TestProxy proxy(test::TestProxy::Mode::Tunnel);
    const test::UserProxy user(proxy.host_and_port());
    ASSERT_TRUE(user.applied());

    HttpRequest request;
    request.url = "https://remote.test:" + fixture_port() + "/hello";
    request.ca_file = fixture_file("ca.pem");
    const auto got = send(request);
    if (proxy.request_lines().empty() && under_wine()) {
        GTEST_SKIP() << "Wine's WinHTTP opens a WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY session "
                        "without a proxy, whatever the user's settings";
    }
    ASSERT_TRUE(got) << "the proxy was not used: " << got.error().detail;
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, "hello over TLS");
    EXPECT_EQ(proxy.request_lines(),
              std::vector<std::string>{"CONNECT remote.test:" + fixture_port() + " HTTP/1.1"});
}

TEST(ProxyWindows, TheCoreOnLoopbackIsReachedDirectly) {
    test::TestProxy proxy(test::TestProxy::Mode::Refuse);
    const test::UserProxy user(proxy.host_and_port());
    ASSERT_TRUE(user.applied());
    const test::ScopedEnv http_proxy("http_proxy", proxy.url());
    const test::ScopedEnv https_proxy("https_proxy", proxy.url());
    test::TestServer core;
    core.routes().Get("/api/models",
                      [](const auto&, auto& res) { res.set_content("[]", "application/json"); });
    core.start();

    const std::string port = std::to_string(core.port());
    for (const std::string& base : {core.url(), "http://localhost:" + port}) {
        HttpRequest request;
        request.url = base + "/api/models";
        const auto got = send(request);
        ASSERT_TRUE(got) << request.url << ": " << got.error().detail;
        EXPECT_EQ(got->status, 200) << request.url;
        EXPECT_EQ(got->body, "[]") << request.url;
    }
    EXPECT_EQ(proxy.request_lines(), std::vector<std::string>{});
}

}  // namespace
}  // namespace kv::platform
