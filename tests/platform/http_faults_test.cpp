// Broken peers over real loopback connections: every fault ends in the exact
// text the user reads, for a core request and for a hub search, within the
// time-outs (shortened here), and nothing crashes.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "core/core_client.h"
#include "hub/hub_client.h"
#include "raw_server.h"

namespace kv {
namespace {

using namespace std::chrono_literals;
using test::RawConnection;
using test::RawServer;

// Both the head and the body time-out are set to 300 ms, so each hanging fault gives up quickly.
constexpr auto kTimeout = 300ms;

// Each request gets a fresh client, so it opens a fresh connection and the server's script runs
// once for it.
core::CoreClient core_client(const std::string& base) {
    return core::CoreClient(base, core::CoreTimeouts{kTimeout, kTimeout});
}

hub::HubClient hub_client(const std::string& base) {
    // Both time-outs in the endpoint are the same short kTimeout as the core client's.
    return hub::HubClient(hub::HubEndpoint{base, "", kTimeout, kTimeout});
}

// The texts each client shows for one fault; "{url}" stands for the request
// URL. An empty download text means the download counts as accepted.
struct Expected {
    std::string models;    // CoreClient::list_models (GET, body decoded)
    std::string download;  // CoreClient::download_model (POST, body not read)
    std::string hub;       // HubClient::search_models
};

// Holds what run_all got, in the same three slots as Expected, so the two can be compared field by
// field.
struct Outcome {
    std::string models;
    std::string download;
    std::string hub;
};

std::string fill(std::string text, const std::string& url) {
    const auto at = text.find("{url}");
    if (at != std::string::npos)
        text.replace(at, 5, url);
    return text;
}

// The three requests run one after another, so the script serves three connections in turn. A
// success is written as "ok, N models", and an accepted download as an empty string.
Outcome run_all(const std::string& base) {
    Outcome out;
    auto models = core_client(base).list_models();
    out.models =
        models ? "ok, " + std::to_string(models->size()) + " models" : models.error().display();
    auto download = core_client(base).download_model("org/model");
    out.download = download ? "" : download.error().display();
    auto hub = hub_client(base).search_models("x");
    out.hub = hub ? "ok, " + std::to_string(hub->size()) + " models" : hub.error().display();
    return out;
}

void expect_texts(const std::string& base, const Expected& expected) {
    const Outcome got = run_all(base);
    // Each text is filled with the URL that its own request used; the hub URL carries the query
    // string the hub client builds from the search term "x".
    EXPECT_EQ(got.models, fill(expected.models, base + "/api/models"));
    EXPECT_EQ(got.download, fill(expected.download, base + "/api/models/download"));
    EXPECT_EQ(got.hub, fill(expected.hub, base + "/api/models?search=x&limit=20&sort=downloads"));
}

const std::string kSendFailed = "Network error: error sending request for url ({url})";
const std::string kUndecodable = "Network error: error decoding response body for url ({url})";
// This differs from kUndecodable: here the transfer itself broke, while kUndecodable covers a body
// that arrived but could not be decoded, such as one cut off by its time-out or by the size cap.
const std::string kBodyBroken = "Network error: request or response body error for url ({url})";
const std::string kHubUnreachable = "Network error: error sending request for url ({url})";
// For the same faults, the hub reports a "Parse error", while the core client reports a "Network
// error".
const std::string kHubUnreadable = "Parse error: error decoding response body for url ({url})";

// The head promises a 100-byte JSON body; the faults that use it then send less than that, or
// nothing.
constexpr const char* kHead100 =
    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n";

struct Fault {
    const char* what;
    RawServer::Script script;
    Expected expected;
};

TEST(HttpFaults, EachFaultGivesItsExactText) {
    const Fault faults[] = {
        {"closed without a word",
         [](RawConnection& c) { c.read_request(); },
         {kSendFailed, kSendFailed, kHubUnreachable}},
        {"not HTTP at all",
         [](RawConnection& c) {
             c.read_request();
             // An SSH banner comes back in place of a status line; the client cannot read a head,
             // so the request counts as not sent.
             c.write("SSH-2.0-OpenSSH_9.2\r\n\r\n");
         },
         {kSendFailed, kSendFailed, kHubUnreachable}},
        {"reset right after the head",
         [](RawConnection& c) {
             c.read_request();
             c.write(kHead100);
             // The head must reach the client before the reset, so that the failure falls on the
             // body and not on the head.
             c.wait_until_delivered();
             c.reset();
         },
         // The download reads no body, so the reset cannot fail it.
         {kBodyBroken, "", kHubUnreadable}},
        {"a head that never comes",
         [](RawConnection& c) {
             c.read_request();
             // The connection stays open and silent, so only the head time-out ends the request.
             c.hang();
         },
         {kSendFailed, kSendFailed, kHubUnreachable}},
        {"a head that starts and never ends",
         [](RawConnection& c) {
             c.read_request();
             c.write("HTTP/1.1 200 OK\r\n");
             // A header line every 20 ms: the wait for the head still ends
             // at its time-out, not at the last byte received.
             for (int i = 0; c.pause(20ms); ++i) {
                 if (!c.write("X-Slow-" + std::to_string(i) + ": 1\r\n"))
                     return;
             }
         },
         {kSendFailed, kSendFailed, kHubUnreachable}},
        {"a body that stops half way and stays open",
         [](RawConnection& c) {
             c.read_request();
             c.write(kHead100);
             // 23 of the 100 promised bytes.
             c.write(R"([{"id":"a","name":"A"},)");
             // The connection stays open, so the body time-out ends the read and the partial JSON
             // counts as undecodable; the same bytes followed by a close give kBodyBroken.
             c.hang();
         },
         {kUndecodable, "", kHubUnreadable}},
        {"a body that stops half way and closes",
         [](RawConnection& c) {
             c.read_request();
             c.write(kHead100);
             c.write(R"([{"id":"a","name":"A"},)");
         },
         {kBodyBroken, "", kHubUnreadable}},
        {"a body that drips a byte at a time past its time-out",
         [](RawConnection& c) {
             c.read_request();
             // At one byte every 20 ms, the 100000 promised bytes would take over half an hour, so
             // the 300 ms body time-out always comes first.
             c.write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
             while (c.pause(20ms) && c.write(" ")) {
             }
         },
         {kUndecodable, "", kHubUnreadable}},
        {"a chunk size that is not hexadecimal",
         [](RawConnection& c) {
             c.read_request();
             c.write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
             // "zz" is not a hexadecimal size, so the chunked body cannot be framed.
             c.write("zz\r\n[]\r\n0\r\n\r\n");
         },
         {kBodyBroken, "", kHubUnreadable}},
        {"a chunk that promises more than it holds",
         [](RawConnection& c) {
             c.read_request();
             c.write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
             // 0xff promises 255 bytes, but only the 9 bytes that follow are ever sent before the
             // server's script ends.
             c.write("ff\r\n[]\r\n0\r\n\r\n");
         },
         {kBodyBroken, "", kHubUnreadable}},
        {"a chunk that holds more than it promises",
         [](RawConnection& c) {
             c.read_request();
             c.write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
             // A size of 1 takes only "[", and the "]" then stands where the chunk's closing CRLF
             // should be.
             c.write("1\r\n[]\r\n0\r\n\r\n");
         },
         {kBodyBroken, "", kHubUnreadable}},
        {"a chunk size beyond 64 bits",
         [](RawConnection& c) {
             c.read_request();
             c.write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
             // The size has 17 hex digits, which is 65 significant bits and does not fit in 64.
             c.write("1ffffffffffffffff\r\n[]");
         },
         {kBodyBroken, "", kHubUnreadable}},
        {"100 MB of garbage with 200 OK",
         [](RawConnection& c) {
             c.read_request();
             c.write("HTTP/1.1 200 OK\r\nContent-Length: 104857600\r\n\r\n");
             // 1600 blocks of 65536 bytes make exactly the 104857600 promised; the 64 MiB cap is
             // passed after 1024 blocks.
             const std::string block(1 << 16, '\xA7');
             for (int i = 0; i < 1600 && c.write(block); ++i) {
             }
         },
         // Over the 64 MiB cap the body counts as unreadable.
         {kUndecodable, "", kHubUnreadable}},
        {"a redirect to itself",
         [](RawConnection& c) {
             const std::string head = c.read_request();
             const auto path = head.substr(head.find(' ') + 1,
                                           head.find(' ', head.find(' ') + 1) - head.find(' ') - 1);
             c.write("HTTP/1.1 302 Found\r\nLocation: " + path + "\r\nContent-Length: 0\r\n\r\n");
         },
         {"API error: Models failed: 302 Found", "API error: Download failed: 302 Found",
          "HF API error: 302 Found"}},
        {"a 404 without a reason phrase",
         [](RawConnection& c) {
             c.read_request();
             // The status line has no reason phrase; the expected texts show the standard phrase
             // for 404 filled in.
             c.write("HTTP/1.1 404\r\nContent-Length: 0\r\n\r\n");
         },
         {"API error: Models failed: 404 Not Found", "API error: Download failed: 404 Not Found",
          "HF API error: 404 Not Found"}},
        {"a 599 without a reason phrase",
         [](RawConnection& c) {
             c.read_request();
             // 599 has no standard phrase, so the text shows "<unknown status code>".
             c.write("HTTP/1.1 599\r\nContent-Length: 0\r\n\r\n");
         },
         {"API error: Models failed: 599 <unknown status code>",
          "API error: Download failed: 599 <unknown status code>",
          "HF API error: 599 <unknown status code>"}},
        {"a 200 without a reason phrase",
         [](RawConnection& c) {
             c.read_request();
             // A missing phrase does not matter on success: "[]" decodes to zero models.
             c.write("HTTP/1.1 200\r\nContent-Length: 2\r\n\r\n[]");
         },
         {"ok, 0 models", "", "ok, 0 models"}},
        {"a JSON body followed by a NUL byte and junk",
         [](RawConnection& c) {
             c.read_request();
             c.write(
                 "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                 "Content-Length: 8\r\n\r\n");
             // The explicit length of 8 sends the NUL and "junk!" too; a plain C string would end
             // at the NUL. The hub's text names the NUL byte.
             c.write(std::string_view("[]\0junk!", 8));
         },
         {kUndecodable, "", "Parse error: error decoding response body: a NUL byte in the text"}},
        {"a reason phrase that lies",
         [](RawConnection& c) {
             c.read_request();
             // The server's phrase is ignored; the text uses the standard phrase for 503.
             c.write("HTTP/1.1 503 All Good\r\nContent-Length: 0\r\n\r\n");
         },
         {"API error: Models failed: 503 Service Unavailable",
          "API error: Download failed: 503 Service Unavailable",
          "HF API error: 503 Service Unavailable"}},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.what);
        // Each fault gets its own server, so its connection count starts from zero.
        RawServer server(fault.script);
        expect_texts(server.url(), fault.expected);
        // Nothing is retried and no redirect is followed: one connection per request.
        EXPECT_EQ(server.connections(), 3);
    }
}

TEST(HttpFaults, ARefusedConnection) {
    // A port that was bound and released: nothing listens there.
    int port = 0;
    {
        // The server starts only so that a port is chosen; it closes at the end of the braces,
        // before any request is sent.
        RawServer gone([](RawConnection&) {});
        // The port is the part of the URL after its last colon.
        port = std::stoi(gone.url().substr(gone.url().rfind(':') + 1));
    }
    // A refused connection reads the same as a peer that closes without a word.
    expect_texts("http://127.0.0.1:" + std::to_string(port),
                 {kSendFailed, kSendFailed, kHubUnreachable});
}

}  // namespace
}  // namespace kv
