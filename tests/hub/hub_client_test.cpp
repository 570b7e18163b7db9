/*
 * Runs HubClient against FakeHub, a local server. Each test queues a status and body with reply(),
 * or sets a stall mode, then calls search_models or search_datasets. It checks the decoded list or
 * the error's display text, and the requests the hub recorded. The client is built from
 * hub.endpoint(), which carries base_url, ca_file and an optional timeout. Errors start with "HF
 * API error" for a bad status, "Parse error" for body failures and "Network error" for transport
 * failures.
 */
#include "hub/hub_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "hub/hub_fixtures.h"
#include "support/fake_hub.h"

namespace kv::hub {
namespace {

using namespace std::chrono_literals;
using test::FakeHub;

bool starts_with(const std::string& text, std::string_view prefix) {
    // rfind starting at position 0 can only match at the start, so this is a prefix test.
    return text.rfind(prefix, 0) == 0;
}

TEST(HubClient, SendsTheExactTargetAndOnlyTheUserAgent) {
    FakeHub hub;
    hub.reply(200, test::kRealModelList);
    const HubClient client(hub.endpoint());

    // The model fixture has no "author", so the author "meta-llama" is taken from the part of the
    // id before '/'.
    const auto models = client.search_models("llama 3");
    ASSERT_TRUE(models) << models.error().display();
    ASSERT_EQ(models->size(), 2u);
    EXPECT_EQ((*models)[0].id, "meta-llama/Meta-Llama-3-8B") << "the hub's order is kept";
    EXPECT_EQ((*models)[0].author, "meta-llama");

    hub.reply(200, test::kRealDatasetList);
    const auto datasets = client.search_datasets("wiki text");
    ASSERT_TRUE(datasets) << datasets.error().display();
    // The dataset fixture carries "author", and that value is what is checked here.
    EXPECT_EQ((*datasets)[0].author, "Salesforce");

    const auto seen = hub.requests();
    ASSERT_EQ(seen.size(), 2u);
    // The query is percent-encoded, so the space becomes %20, and is followed by the fixed
    // limit=20&sort=downloads.
    EXPECT_EQ(seen[0].target, "/api/models?search=llama%203&limit=20&sort=downloads");
    EXPECT_EQ(seen[1].target, "/api/datasets?search=wiki%20text&limit=20&sort=downloads");
    for (const auto& request : seen) {
        EXPECT_EQ(request.headers.count("User-Agent"), 1u);
        EXPECT_EQ(request.headers.find("User-Agent")->second, "Korvendale-Desktop/0.2");
        EXPECT_EQ(request.headers.count("Authorization"), 0u) << "the hub is searched anonymously";
        EXPECT_EQ(request.headers.count("Cookie"), 0u);
    }
}

TEST(HubClient, DecodesEmptyAndSparseAnswers) {
    FakeHub hub;
    const HubClient client(hub.endpoint());

    hub.reply(200, "[]");
    const auto none = client.search_models("nothing-like-this");
    ASSERT_TRUE(none) << none.error().display();
    EXPECT_TRUE(none->empty());

    // A null downloads and absent likes, pipeline_tag and description give nullopt, nullopt,
    // nullopt and "". The author "org" comes from the id.
    hub.reply(200, R"([{"id": "org/m", "downloads": null, "tags": ["gguf"]}])");
    const auto sparse = client.search_models("m");
    ASSERT_TRUE(sparse) << sparse.error().display();
    EXPECT_EQ(
        (*sparse)[0],
        (HuggingFaceModel{"org/m", "org", std::nullopt, std::nullopt, {"gguf"}, std::nullopt, ""}));
}

TEST(HubClient, StatusOutsideTwoHundredsIsAnApiError) {
    FakeHub hub;
    const HubClient client(hub.endpoint());
    const struct {
        int status;
        const char* text;
    } cases[] = {
        {404, "HF API error: 404 Not Found"},
        {429, "HF API error: 429 Too Many Requests"},
        {503, "HF API error: 503 Service Unavailable"},
    };
    // The status is checked before the body is read, so a body of "[]" still yields the API error.
    // The error text joins the code with its reason phrase.
    for (const auto& c : cases) {
        // A body that would decode must still not be read.
        hub.reply(c.status, "[]");
        const auto models = client.search_models("x");
        ASSERT_FALSE(models) << c.status;
        EXPECT_EQ(models.error().display(), c.text);
        const auto datasets = client.search_datasets("x");
        ASSERT_FALSE(datasets) << c.status;
        EXPECT_EQ(datasets.error().display(), c.text);
    }
}

TEST(HubClient, UndecodableBodiesAreParseErrors) {
    FakeHub hub;
    const HubClient client(hub.endpoint());
    // Each body fails decoding in a different way: it is not JSON, is an object rather than an
    // array, has an element without tags, or has a null author.
    const char* bodies[] = {"not json", R"({"id": "a/b"})", R"([{"id": "a/b"}])",
                            R"([{"id": "a/b", "tags": [], "author": null}])"};
    for (const char* body : bodies) {
        hub.reply(200, body);
        const auto models = client.search_models("x");
        ASSERT_FALSE(models) << body;
        EXPECT_TRUE(
            starts_with(models.error().display(), "Parse error: error decoding response body: "))
            << models.error().display();
    }
}

TEST(HubClient, UntrustedCertificateIsANetworkError) {
    FakeHub hub;
    // A CA of its own that did not issue the server's certificate.
    const test::TestCa other("Some other CA");
    // With a CA that did not sign the server's certificate, the TLS handshake fails. That shows as
    // a Network error naming the full URL, and the hub records no request.
    HubEndpoint endpoint = hub.endpoint();
    endpoint.ca_file = other.ca_file();
    const std::string sent_url = endpoint.base_url + "/api/models?search=x&limit=20&sort=downloads";

    const auto models = HubClient(endpoint).search_models("x");
    ASSERT_FALSE(models);
    EXPECT_EQ(models.error().display(),
              "Network error: error sending request for url (" + sent_url + ")");
    EXPECT_TRUE(hub.requests().empty()) << "no request is sent over an untrusted connection";

    // An empty ca_file leaves only the system store, which also lacks the test CA, so the call
    // still fails with a Network error.
    endpoint.ca_file.clear();
    const auto system_store_only = HubClient(endpoint).search_models("x");
    ASSERT_FALSE(system_store_only);
    EXPECT_TRUE(starts_with(system_store_only.error().display(), "Network error: "))
        << system_store_only.error().display();
}

TEST(HubClient, StallsEndAtTheTimeOut) {
    FakeHub hub;
    // The 300 ms timeout comes from the endpoint, and the hub's stall modes exceed it.
    const HubEndpoint endpoint = hub.endpoint(300ms);
    const HubClient client(endpoint);

    // When no response head arrives, the failure counts as sending the request, so it is a Network
    // error.
    hub.set_mode(FakeHub::Mode::StallHead);
    const auto no_head = client.search_models("x");
    ASSERT_FALSE(no_head);
    EXPECT_EQ(no_head.error().display(), "Network error: error sending request for url (" +
                                             endpoint.base_url +
                                             "/api/models?search=x&limit=20&sort=downloads)");

    // When the head arrives but the body stalls, the timeout hits while reading the body, so it is
    // reported as a Parse error for that URL.
    hub.set_mode(FakeHub::Mode::StallBody);
    const auto half_body = client.search_datasets("x");
    ASSERT_FALSE(half_body);
    EXPECT_EQ(half_body.error().display(), "Parse error: error decoding response body for url (" +
                                               endpoint.base_url +
                                               "/api/datasets?search=x&limit=20&sort=downloads)");
}

}  // namespace
}  // namespace kv::hub
