#pragma once
// A stand-in for the public hub: the TLS test server answering
// "/api/models" and "/api/datasets" with a canned reply and remembering every
// request it saw.

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "hub/hub_endpoint.h"
#include "support/tls_test_server.h"

namespace kv::test {

struct SeenRequest {
    std::string target;  // path and query exactly as sent
    httplib::Headers headers;
};

class FakeHub {
  public:
    enum class Mode {
        Answer,     // the reply below
        StallHead,  // never sends the response head
        StallBody,  // sends a 200 head and the start of a body, then nothing
    };

    FakeHub();

    // What the following requests get.
    void reply(int status, std::string body);
    void set_mode(Mode mode);

    std::vector<SeenRequest> requests() const;

    // An endpoint that reaches this server and trusts its CA, with short
    // time-outs so a stall ends the request quickly.
    hub::HubEndpoint endpoint(std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;

  private:
    void handle(const httplib::Request& request, httplib::Response& response);

    TestCa ca_{"Korvendale test CA"};
    mutable std::mutex mutex_;
    int status_ = 200;
    std::string body_ = "[]";
    Mode mode_ = Mode::Answer;
    std::vector<SeenRequest> seen_;
    // Last member: stopped first, before the state its handlers use goes away.
    TlsTestServer server_{ca_};
};

}  // namespace kv::test
