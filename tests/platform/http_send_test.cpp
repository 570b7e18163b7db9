// The libcurl HTTP layer over real loopback connections.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/http.h"
#include "platform/loopback_host.h"
#include "support/scoped_env.h"
#include "support/test_proxy.h"
#include "support/test_server.h"

namespace kv::platform {
namespace {

using namespace std::chrono_literals;
using test::TestServer;

using Headers = std::multimap<std::string, std::string>;

// The other fields keep their defaults, which give a GET, as seen[0] below confirms.
HttpRequest get(std::string url) {
    HttpRequest r;
    r.url = std::move(url);
    return r;
}

class HttpSend : public ::testing::Test {
  protected:
    TestServer server;
    // The Host value the client sends: the loopback address and the server's port.
    std::string host() const { return "127.0.0.1:" + std::to_string(server.port()); }
};

TEST_F(HttpSend, SendsExactlyTheGivenRequest) {
    server.routes().Get("/api/models",
                        [](const auto&, auto& res) { res.set_content("[1]", "application/json"); });
    server.routes().Post("/api/x", [](const auto&, auto& res) { res.status = 204; });
    server.start();

    auto got = send(get(server.url() + "/api/models"));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, "[1]");

    HttpRequest json_post = get(server.url() + "/api/x");
    json_post.method = "POST";
    json_post.headers = {{"Content-Type", "application/json"}};
    json_post.body = R"({"a":1})";
    ASSERT_TRUE(send(json_post));

    HttpRequest empty_post = get(server.url() + "/api/x");
    empty_post.method = "POST";
    auto empty = send(empty_post);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->status, 204);

    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].target, "/api/models");
    EXPECT_EQ(seen[0].headers, (Headers{{"Host", host()}, {"Accept", "*/*"}}));
    EXPECT_EQ(seen[0].body, "");

    EXPECT_EQ(seen[1].method, "POST");
    EXPECT_EQ(seen[1].headers, (Headers{{"Host", host()},
                                        {"Accept", "*/*"},
                                        {"Content-Type", "application/json"},
                                        {"Content-Length", "7"}}));
    EXPECT_EQ(seen[1].body, R"({"a":1})");

    EXPECT_EQ(seen[2].method, "POST");
    EXPECT_EQ(seen[2].headers,
              (Headers{{"Host", host()}, {"Accept", "*/*"}, {"Content-Length", "0"}}));
    EXPECT_EQ(seen[2].body, "");
}

TEST_F(HttpSend, KeepsTheUrlAsGivenDoubleSlashIncluded) {
    // The route and the URL keep their double slash: the client sends the path exactly as given,
    // without normalising it.
    server.routes().Get("//api/models", [](const auto&, auto& res) { res.status = 200; });
    server.start();
    auto got = send(get(server.url() + "//api/models"));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(server.requests().at(0).target, "//api/models");
}

TEST(HttpSendUrl, RefusesUrlsWithoutAUsableScheme) {
    // Missing schemes, a bare path, an empty string, an unsupported scheme, a space in the host
    // and an unclosed IPv6 bracket are all refused before any connection, so no URL is reported
    // with the error.
    for (const char* url :
         {"127.0.0.1:7799/api/models", "localhost:7799/api/models", "/api/models", "",
          "ftp://127.0.0.1/api/models", "http://exa mple/api", "http://[::1/api"}) {
        auto got = send(get(url));
        ASSERT_FALSE(got) << url;
        EXPECT_EQ(got.error().kind, HttpError::Kind::InvalidUrl) << url;
        EXPECT_EQ(got.error().url, "") << url;
    }
}

TEST(HttpSendUrl, RefusedConnectionIsASendFailureWithTheUrl) {
    // A port that nothing listens on: the connection is refused, and the error carries the full
    // URL.
    const std::string url = "http://127.0.0.1:" + std::to_string(test::closed_port()) + "/api/x";
    auto got = send(get(url));
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().kind, HttpError::Kind::Send);
    EXPECT_EQ(got.error().url, url);
}

// By default the body of a 404 is dropped; setting read_body_on_success_only to false keeps
// "gone".
TEST_F(HttpSend, BodyOfAFailureStatusIsNotRead) {
    server.routes().Get("/missing", [](const auto&, auto& res) {
        res.status = 404;
        res.set_content("gone", "text/plain");
    });
    server.start();
    auto got = send(get(server.url() + "/missing"));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 404);
    EXPECT_EQ(got->body, "");

    HttpRequest keep = get(server.url() + "/missing");
    keep.read_body_on_success_only = false;
    EXPECT_EQ(send(keep)->body, "gone");
}

TEST_F(HttpSend, AStallBeforeTheHeadIsASendFailure) {
    // The handler blocks at the gate before sending any head, so the 200 ms head time-out is what
    // ends the request, and it counts as a send failure.
    server.routes().Get("/slow", [this](const auto&, auto& res) {
        server.wait_at_gate();
        res.status = 200;
    });
    server.start();
    HttpRequest r = get(server.url() + "/slow");
    r.head_timeout = 200ms;
    auto got = send(r);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().kind, HttpError::Kind::Send);
    EXPECT_EQ(got.error().url, server.url() + "/slow");
}

// Sends the head and a first piece of the body, then waits at the gate.
void stall_after_head(TestServer& server, const char* path) {
    // The provider runs first at offset 0 and sends "[", so the head and one byte arrive; on its
    // next run it blocks at the gate and only then ends the body.
    server.routes().Get(path, [&server](const auto&, auto& res) {
        res.set_chunked_content_provider("application/json",
                                         [&server](size_t offset, httplib::DataSink& sink) {
                                             if (offset == 0) {
                                                 sink.write("[", 1);
                                                 return true;
                                             }
                                             server.wait_at_gate();
                                             sink.done();
                                             return true;
                                         });
    });
}

TEST_F(HttpSend, ABodyStallHasItsOwnTimeoutAndSkippedBodiesCannotStall) {
    stall_after_head(server, "/drip");
    server.start();
    HttpRequest r = get(server.url() + "/drip");
    r.head_timeout = 5s;
    // The head arrives well within its 5 s, so only the 200 ms body limit can end this request,
    // which gives BodyTimeout rather than Send.
    r.body_timeout = 200ms;
    auto got = send(r);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().kind, HttpError::Kind::BodyTimeout);

    // With skip_body set, the call returns after the head, so the stalled body cannot delay it and
    // the 200 status still comes back.
    r.skip_body = true;
    auto skipped = send(r);
    ASSERT_TRUE(skipped);
    EXPECT_EQ(skipped->status, 200);
}

TEST_F(HttpSend, ABodyCutShortOrTooLongIsABodyFailure) {
    server.routes().Get("/short", [](const auto&, auto& res) {
        // The head declares 100 bytes; 4 are sent and then the connection drops, so the body is
        // short and counts as a body failure.
        res.set_content_provider(100, "application/json",
                                 [](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset > 0)
                                         return false;  // drops the connection
                                     sink.write("[1,2", 4);
                                     return true;
                                 });
    });
    server.routes().Get("/long", [](const auto&, auto& res) {
        res.set_content(std::string(64, 'x'), "text/plain");
    });
    server.start();
    auto cut = send(get(server.url() + "/short"));
    ASSERT_FALSE(cut);
    EXPECT_EQ(cut.error().kind, HttpError::Kind::Body);

    HttpRequest capped = get(server.url() + "/long");
    // The body is 64 bytes: a cap of 63 rejects it, and a cap of 64 accepts it, so a body exactly
    // at the cap passes.
    capped.max_body_bytes = 63;
    auto long_body = send(capped);
    ASSERT_FALSE(long_body);
    EXPECT_EQ(long_body.error().kind, HttpError::Kind::BodyTooLong);
    capped.max_body_bytes = 64;
    EXPECT_TRUE(send(capped));
}

TEST(LoopbackHost, NamesAndAddressesOfThisMachineOnly) {
    for (std::string_view host :
         {"127.0.0.1", "127.1.2.3", "127.255.255.255", "localhost", "LocalHost", "localhost.",
          "core.localhost", "A.B.LOCALHOST.", "[::1]", "::1", "[0:0:0:0:0:0:0:1]", "[0000::0001]",
          "[::ffff:127.0.0.1]", "[::FFFF:7f00:1]", "[::1%25lo]"}) {
        EXPECT_TRUE(is_loopback_host(host)) << host;
    }
    // Refused hosts: too few or too many octets, an octet over 255, a leading zero, names that
    // only contain a loopback name, the unspecified address, other IPv6 addresses, and malformed
    // brackets.
    for (std::string_view host : {"",
                                  "128.0.0.1",
                                  "10.0.0.127",
                                  "127.0.0",
                                  "127.0.0.1.5",
                                  "127.0.0.256",
                                  "0127.0.0.1",
                                  "127.0.0.1.example",
                                  "localhost.example",
                                  "notlocalhost",
                                  "local",
                                  "huggingface.co",
                                  "[::]",
                                  "[::2]",
                                  "[1::1]",
                                  "[::1:0]",
                                  "[::ffff:128.0.0.1]",
                                  "[:::1]",
                                  "[::1::]",
                                  "[0:0:0:0:0:0:0:0:1]",
                                  "[::g]",
                                  "[]",
                                  "[12345::1]"}) {
        EXPECT_FALSE(is_loopback_host(host)) << host;
    }
}

// Every variable through which the system's HTTP client could be given a
// proxy, pointed at one that fails every request, with NO_PROXY naming
// another host only.
struct ProxyEverywhere {
    // All six proxy variables point at the proxy; NO_PROXY names only example.org and no_proxy is
    // unset, so no exemption can cover the loopback hosts.
    explicit ProxyEverywhere(const std::string& proxy) {
        for (const char* name :
             {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"}) {
            variables.emplace_back(std::make_unique<test::ScopedEnv>(name, proxy));
        }
        variables.emplace_back(std::make_unique<test::ScopedEnv>("NO_PROXY", "example.org"));
        variables.emplace_back(std::make_unique<test::ScopedEnv>("no_proxy", std::nullopt));
    }
    std::vector<std::unique_ptr<test::ScopedEnv>> variables;
};

// The IPv6 loopback is tried on Linux only (tests/platform/http_proxy_test.cpp):
// Wine's WinHttpCrackUrl does not read a bracketed address.
TEST(HttpSendProxy, LoopbackIsReachedDirectlyWhateverTheProxySettings) {
    // This proxy refuses everything; the empty request list at the end shows that no request ever
    // reached it.
    test::TestProxy proxy(test::TestProxy::Mode::Refuse);
    const ProxyEverywhere settings(proxy.url());
    TestServer server;
    server.routes().Get("/api/models",
                        [](const auto&, auto& res) { res.set_content("[]", "text/plain"); });
    server.start();
    const std::string port = std::to_string(server.port());
    // The loopback address, localhost, and localhost in capitals must each be reached directly.
    for (const std::string& url :
         {server.url(), "http://localhost:" + port, "http://LOCALHOST:" + port}) {
        const auto got = send(get(url + "/api/models"));
        ASSERT_TRUE(got) << url << ": " << got.error().detail;
        EXPECT_EQ(got->status, 200) << url;
        EXPECT_EQ(got->body, "[]") << url;
    }
    EXPECT_EQ(proxy.request_lines(), std::vector<std::string>{});
}

}  // namespace
}  // namespace kv::platform
