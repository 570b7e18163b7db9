// CoreClient over real loopback HTTP: the exact requests of every endpoint
// and the display text of every class of failure.

#include "core/core_client.h"

#include <gtest/gtest.h>

#include <chrono>

#include "support/test_server.h"

namespace kv::core {
namespace {

using namespace std::chrono_literals;
using Headers = std::multimap<std::string, std::string>;
using test::TestServer;

// Each test owns a TestServer; routes must be registered before start(). The header helpers build
// the exact header sets the client is expected to send, which are compared as whole multimaps.
class CoreClientTest : public ::testing::Test {
  protected:
    TestServer server;
    std::string host() const { return "127.0.0.1:" + std::to_string(server.port()); }
    // A GET carries only Host and Accept, so any extra header the client adds fails the
    // comparison.
    Headers plain() const { return {{"Host", host()}, {"Accept", "*/*"}}; }
    Headers with_json(std::size_t length) const {
        return {{"Host", host()},
                {"Accept", "*/*"},
                {"Content-Type", "application/json"},
                {"Content-Length", std::to_string(length)}};
    }
    // Answers every path with this status and body.
    void answer(int status, std::string body) {
        // status and body are captured by value, so the handler stays valid after answer returns.
        // An empty body sets no content at all, and so no Content-Type.
        auto handler = [status, body](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            if (!body.empty())
                res.set_content(body, "application/json");
        };
        server.routes().Get(".*", handler);
        server.routes().Post(".*", handler);
        server.start();
    }
    CoreClient client() const { return CoreClient(server.url()); }
};

TEST_F(CoreClientTest, EveryEndpointSendsItsExactRequest) {
    server.routes().Get("/api/models", [](const auto&, auto& res) {
        res.set_content(R"([{"id":"m","name":"M"}])", "application/json");
    });
    server.routes().Get("/api/adapters", [](const auto&, auto& res) {
        res.set_content(R"([{"id":"1","name":"n","path":"/p"}])", "application/json");
    });
    server.routes().Get("/api/training/status", [](const auto&, auto& res) {
        res.set_content(R"({"running":true})", "application/json");
    });
    // Every POST gets 204 with no body, which the data-less operations accept.
    server.routes().Post(".*", [](const auto&, auto& res) { res.status = 204; });
    server.start();
    CoreClient c = client();

    ASSERT_TRUE(c.list_models());
    ASSERT_TRUE(c.download_model("Qwen/Qwen3-Coder-Next"));
    ASSERT_TRUE(c.list_adapters());
    ASSERT_TRUE(c.load_adapter("my style", 0.3f));
    ASSERT_TRUE(c.unload_adapter("a/b"));
    // From the expected JSON below, the fields are, in order: base model, dataset, rank, learning
    // rate, epochs and batch size.
    ASSERT_TRUE(c.start_training({"TinyLlama-1.1B", "", 8, 0.0003f, 3, 4}));
    auto status = c.training_status();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->running);

    const std::string download = R"({"model_id":"Qwen/Qwen3-Coder-Next"})";
    // 0.3f goes out as its exact double value: the float nearest 0.3 is 0.30000001192092896 when
    // printed as a double.
    const std::string load = R"({"scale":0.30000001192092896})";
    const std::string training =
        R"({"base_model":"TinyLlama-1.1B","dataset":"","rank":8,"learning_rate":0.0003,)"
        R"("epochs":3,"batch_size":4})";
    struct Expected {
        const char* method;
        const char* target;
        Headers headers;
        std::string body;
    };
    // Listed in call order, because server.requests() records requests in the order they arrive.
    const Expected expected[] = {
        {"GET", "/api/models", plain(), ""},
        {"POST", "/api/models/download", with_json(download.size()), download},
        {"GET", "/api/adapters", plain(), ""},
        {"POST", "/api/adapters/my%20style/load", with_json(load.size()), load},
        {"POST",
         "/api/adapters/a%2Fb/unload",
         {{"Host", host()}, {"Accept", "*/*"}, {"Content-Length", "0"}},
         ""},
        {"POST", "/api/training/start", with_json(training.size()), training},
        {"GET", "/api/training/status", plain(), ""},
    };
    auto seen = server.requests();
    ASSERT_EQ(seen.size(), std::size(expected));
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(expected[i].target);
        EXPECT_EQ(seen[i].method, expected[i].method);
        EXPECT_EQ(seen[i].target, expected[i].target);
        EXPECT_EQ(seen[i].headers, expected[i].headers);
        EXPECT_EQ(seen[i].body, expected[i].body);
    }
}

// The base URL is joined to the path without trimming, so a trailing slash doubles.
TEST_F(CoreClientTest, AFinalSlashInTheBaseUrlGivesTwoSlashes) {
    answer(200, "[]");
    CoreClient c(server.url() + "/");
    EXPECT_TRUE(c.list_models());
    EXPECT_EQ(server.requests().at(0).target, "//api/models");
}

// Each name is encoded as one path segment: dots in ".." are encoded too, so it cannot name a
// parent, and "/" becomes %2F.
TEST_F(CoreClientTest, AnAdapterNameCannotLeaveItsPathSegment) {
    answer(200, "");
    CoreClient c = client();
    EXPECT_TRUE(c.unload_adapter(".."));
    EXPECT_TRUE(c.load_adapter("../../models/download", 1.0f));
    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].target, "/api/adapters/%2E%2E/unload");
    EXPECT_EQ(seen[1].target, "/api/adapters/..%2F..%2Fmodels%2Fdownload/load");
}

TEST_F(CoreClientTest, StatusesOutsideTwoHundredsAreApiErrorsWithTheOperationsPrefix) {
    // status is captured by reference, so each call below sees a new status without restarting the
    // server.
    int status = 0;
    server.routes().Get(".*", [&](const auto&, auto& res) {
        res.status = status;
        res.set_content("{}", "application/json");
    });
    server.routes().Post(".*", [&](const auto&, auto& res) { res.status = status; });
    server.start();
    CoreClient c = client();

    status = 500;
    EXPECT_EQ(c.list_models().error().display(),
              "API error: Models failed: 500 Internal Server Error");
    status = 409;
    EXPECT_EQ(c.download_model("x").error().display(), "API error: Download failed: 409 Conflict");
    status = 404;
    EXPECT_EQ(c.list_adapters().error().display(), "API error: Adapters failed: 404 Not Found");
    EXPECT_EQ(c.load_adapter("n", 1.0f).error().display(),
              "API error: Load adapter failed: 404 Not Found");
    status = 503;
    EXPECT_EQ(c.unload_adapter("n").error().display(),
              "API error: Unload adapter failed: 503 Service Unavailable");
    // 599 has no standard reason phrase, so the text falls back to "<unknown status code>".
    status = 599;
    EXPECT_EQ(c.start_training({}).error().display(),
              "API error: Start training failed: 599 <unknown status code>");
    // 302 also counts as a failure: only statuses from 200 to 299 succeed.
    status = 302;
    EXPECT_EQ(c.training_status().error().display(),
              "API error: Training status failed: 302 Found");
}

// 204 with an empty body succeeds for every operation that returns no data.
TEST_F(CoreClientTest, AnyTwoHundredCountsForOperationsWithoutData) {
    answer(204, "");
    CoreClient c = client();
    EXPECT_TRUE(c.download_model("x"));
    EXPECT_TRUE(c.load_adapter("n", 1.0f));
    EXPECT_TRUE(c.unload_adapter("n"));
    EXPECT_TRUE(c.start_training({}));
}

// Each body below must fail to decode: text that is not JSON, an object instead of an array, an
// entry without a name, an empty body, bytes after the array even when they follow whitespace, and
// bytes before it.
TEST_F(CoreClientTest, UndecodableBodiesAreNetworkErrorsWithTheUrl) {
    std::string body;
    server.routes().Get(".*", [&](const auto&, auto& res) { res.set_content(body, "text/plain"); });
    server.start();
    CoreClient c = client();
    const std::string suffix = " for url (" + server.url() + "/api/models)";
    using namespace std::string_literals;
    for (const std::string& bad : {"not json"s, R"({"models":[]})"s, R"([{"id":"a"}])"s, ""s,
                                   "[]\0junk"s, "[] \0"s, "\xEF\xBB\xBF[]"s}) {
        body = bad;
        EXPECT_EQ(c.list_models().error().display(),
                  "Network error: error decoding response body" + suffix)
            << bad;
    }
    // A negative current_epoch is rejected, and so is a NUL after the object.
    for (const std::string& bad : {R"({"current_epoch":-1})"s, "{}\0"s}) {
        body = bad;
        EXPECT_EQ(c.training_status().error().display(),
                  "Network error: error decoding response body for url (" + server.url() +
                      "/api/training/status)")
            << bad;
    }
}

TEST_F(CoreClientTest, ABodyOverTheCapIsUndecodable) {
    // One byte over 64 MiB: the client stops reading, so a broken peer cannot
    // fill the memory, and the answer counts as one that cannot be decoded.
    answer(200, std::string((std::size_t{64} << 20) + 1, ' '));
    EXPECT_EQ(
        client().list_models().error().display(),
        "Network error: error decoding response body for url (" + server.url() + "/api/models)");
}

TEST(CoreClientUrl, UnusableUrlsAndRefusedConnections) {
    // A URL without a scheme fails before any request is sent.
    CoreClient no_scheme("127.0.0.1:7799");
    EXPECT_EQ(no_scheme.list_models().error().display(), "Network error: builder error");
    EXPECT_EQ(no_scheme.unload_adapter("n").error().display(), "Network error: builder error");

    // closed_port gives a port with nothing listening on it, so the connection is refused.
    const std::string url = "http://127.0.0.1:" + std::to_string(test::closed_port());
    CoreClient refused(url);
    EXPECT_EQ(refused.list_adapters().error().display(),
              "Network error: error sending request for url (" + url + "/api/adapters)");
    EXPECT_EQ(refused.start_training({}).error().display(),
              "Network error: error sending request for url (" + url + "/api/training/start)");
}

TEST_F(CoreClientTest, StallsAndBrokenBodiesAreNetworkErrors) {
    // The handler blocks before sending any headers, so the time-out counts as an error sending
    // the request.
    server.routes().Get("/api/models", [this](const auto&, auto&) { server.wait_at_gate(); });
    server.routes().Get("/api/adapters", [this](const auto&, auto& res) {
        // Headers and "[" arrive before the stall, so the time-out during the body read counts as
        // a decoding error.
        res.set_chunked_content_provider("application/json",
                                         [this](size_t offset, httplib::DataSink& sink) {
                                             if (offset == 0)
                                                 return sink.write("[", 1);
                                             server.wait_at_gate();
                                             return false;
                                         });
    });
    server.routes().Get("/api/training/status", [](const auto&, auto& res) {
        // It declares 100 bytes but sends 10 and then stops, which gives a body error rather than
        // a decoding error.
        res.set_content_provider(100, "application/json",
                                 [](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset > 0)
                                         return false;
                                     return sink.write("{\"running\"", 10);
                                 });
    });
    server.routes().Post("/api/models/download", [this](const auto&, auto& res) {
        res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink&) {
            server.wait_at_gate();
            return false;
        });
    });
    server.start();
    // Short time-outs keep the stalled cases brief.
    CoreClient c(server.url(), CoreTimeouts{300ms, 300ms});
    const std::string base = server.url();

    EXPECT_EQ(c.list_models().error().display(),
              "Network error: error sending request for url (" + base + "/api/models)");
    EXPECT_EQ(c.list_adapters().error().display(),
              "Network error: error decoding response body for url (" + base + "/api/adapters)");
    EXPECT_EQ(
        c.training_status().error().display(),
        "Network error: request or response body error for url (" + base + "/api/training/status)");
    // The body of a successful POST is not read, so it cannot stall it.
    EXPECT_TRUE(c.download_model("x"));
}

}  // namespace
}  // namespace kv::core
