// The libcurl HTTP layer behind proxies taken from the environment: HTTPS
// through a tunnelling proxy on loopback to the TLS test server, which the
// request names remote.test (a name that only the proxy resolves), NO_PROXY
// as curl reads it, and the IPv6 loopback reached directly.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/http.h"
#include "support/scoped_env.h"
#include "support/test_proxy.h"
#include "support/test_server.h"
#include "support/tls_test_server.h"

namespace kv::platform {
namespace {

using namespace std::chrono_literals;
using test::ScopedEnv;
using test::TestProxy;

// Clears every proxy variable for the test, then sets the given ones.
class ProxyEnv {
  public:
    ProxyEnv(std::initializer_list<std::pair<const char*, std::string>> settings) {
        for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                 "ALL_PROXY", "all_proxy", "NO_PROXY", "no_proxy"}) {
            variables_.push_back(std::make_unique<ScopedEnv>(name, std::nullopt));
        }
        for (const auto& [name, value] : settings) {
            variables_.push_back(std::make_unique<ScopedEnv>(name, value));
        }
    }

  private:
    std::vector<std::unique_ptr<ScopedEnv>> variables_;
};

class HttpsProxy : public ::testing::Test {
  protected:
    void SetUp() override {
        server.server().Get("/api/models", [](const auto&, auto& res) {
            res.set_content("[1]", "application/json");
        });
        server.server().Get("/missing", [](const auto&, auto& res) { res.status = 404; });
        server.start();
    }
    HttpRequest get(const std::string& path) const {
        HttpRequest request;
        request.url = "https://remote.test:" + std::to_string(server.port()) + path;
        request.ca_file = ca.ca_file();
        request.head_timeout = 5s;
        request.body_timeout = 5s;
        return request;
    }
    std::string connect_line() const {
        return "CONNECT remote.test:" + std::to_string(server.port()) + " HTTP/1.1";
    }

    test::TestCa ca{"Korvendale test CA"};
    test::TlsTestServer server{ca};
};

// The answer is the server's, whatever its status: the proxy's "200
// Connection established" ends a head too, and was once taken for it.
TEST_F(HttpsProxy, TheAnswerThroughATunnelIsTheServers) {
    TestProxy proxy(TestProxy::Mode::Tunnel);
    for (const char* variable : {"https_proxy", "HTTPS_PROXY", "ALL_PROXY"}) {
        const ProxyEnv env{{variable, proxy.url()}};
        const auto found = send(get("/api/models"));
        ASSERT_TRUE(found) << variable << ": " << found.error().detail;
        EXPECT_EQ(found->status, 200) << variable;
        EXPECT_EQ(found->body, "[1]") << variable;

        const auto missing = send(get("/missing"));
        ASSERT_TRUE(missing) << variable << ": " << missing.error().detail;
        EXPECT_EQ(missing->status, 404) << variable;
    }
    EXPECT_EQ(proxy.request_lines(), std::vector<std::string>(6, connect_line()));
}

TEST_F(HttpsProxy, AProxyThatRefusesTheTunnelIsASendFailure) {
    TestProxy proxy(TestProxy::Mode::Refuse);
    const ProxyEnv env{{"https_proxy", proxy.url()}};
    const auto got = send(get("/api/models"));
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().kind, HttpError::Kind::Send);
    EXPECT_EQ(proxy.request_lines(), std::vector<std::string>{connect_line()});
}

// A host that NO_PROXY names is reached directly (remote.test then fails to
// resolve); any other goes to the proxy, which answers 502.
TEST(HttpNoProxy, IsHonouredAsCurlReadsIt) {
    TestProxy proxy(TestProxy::Mode::Refuse);
    const std::string url = "http://remote.test:9/api/models";
    struct Case {
        const char* name;
        std::string value;
        bool direct;
    };
    for (const Case& c : std::vector<Case>{{"NO_PROXY", "example.org", false},
                                           {"NO_PROXY", "remote.test", true},
                                           {"no_proxy", "remote.test", true},
                                           {"NO_PROXY", "example.org,.test", true},
                                           {"NO_PROXY", "*", true}}) {
        const ProxyEnv env{{"http_proxy", proxy.url()}, {c.name, c.value}};
        const std::size_t seen_before = proxy.request_lines().size();
        HttpRequest request;
        request.url = url;
        request.head_timeout = 5s;
        const auto got = send(request);
        const std::string label = std::string(c.name) + "=" + c.value;
        if (c.direct) {
            ASSERT_FALSE(got) << label;
            EXPECT_EQ(got.error().kind, HttpError::Kind::Send) << label;
            EXPECT_EQ(proxy.request_lines().size(), seen_before) << label;
        } else {
            ASSERT_TRUE(got) << label << ": " << got.error().detail;
            EXPECT_EQ(got->status, 502) << label;
            EXPECT_EQ(proxy.request_lines().back(), "GET " + url + " HTTP/1.1") << label;
        }
    }
}

TEST(HttpProxyLoopback, TheIpv6LoopbackIsReachedDirectly) {
    TestProxy proxy(TestProxy::Mode::Refuse);
    const ProxyEnv env{{"http_proxy", proxy.url()}, {"ALL_PROXY", proxy.url()}};
    test::TestServer server("::1");
    server.routes().Get("/api/models",
                        [](const auto&, auto& res) { res.set_content("[]", "text/plain"); });
    server.start();
    HttpRequest request;
    request.url = server.url() + "/api/models";
    const auto got = send(request);
    ASSERT_TRUE(got) << request.url << ": " << got.error().detail;
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, "[]");
    EXPECT_EQ(proxy.request_lines(), std::vector<std::string>{});
}

}  // namespace
}  // namespace kv::platform
