/*
 * Stands in for the hub over TLS: the constructor routes both GET paths to one handler and starts
 * the server, and each request is recorded under the mutex, then answered, held without a head, or
 * given a head and one body byte, according to the mode at that moment. reply and set_mode only
 * affect requests that arrive after them; endpoint points a client at this server and its CA.
 */
#include "support/fake_hub.h"

#include <utility>

namespace kv::test {

FakeHub::FakeHub() {
    const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        handle(request, response);
    };
    server_.server().Get("/api/models", handler);
    server_.server().Get("/api/datasets", handler);
    server_.start();
}

void FakeHub::reply(int status, std::string body) {
    std::lock_guard lock(mutex_);
    status_ = status;
    body_ = std::move(body);
}

void FakeHub::set_mode(Mode mode) {
    std::lock_guard lock(mutex_);
    mode_ = mode;
}

std::vector<SeenRequest> FakeHub::requests() const {
    std::lock_guard lock(mutex_);
    return seen_;
}

hub::HubEndpoint FakeHub::endpoint(std::chrono::milliseconds timeout) const {
    hub::HubEndpoint endpoint;
    endpoint.base_url = server_.base_url();
    endpoint.ca_file = ca_.ca_file();
    endpoint.head_timeout = timeout;
    endpoint.body_timeout = timeout;
    return endpoint;
}

void FakeHub::handle(const httplib::Request& request, httplib::Response& response) {
    Mode mode;
    {
        std::lock_guard lock(mutex_);
        seen_.push_back({request.target, request.headers});
        mode = mode_;
        if (mode == Mode::Answer) {
            response.status = status_;
            response.set_content(body_, "application/json");
        }
    }
    // The stalls wait outside the lock, so requests(), reply() and set_mode() keep working while a
    // request hangs on the gate.
    switch (mode) {
        case Mode::Answer:
            break;
        case Mode::StallHead:
            // Held until the server shuts down; the client gives up first.
            server_.gate.wait();
            break;
        case Mode::StallBody:
            response.status = 200;
            // The provider sends only "[" and then blocks on the gate, so the client gets a 200
            // head and a body that stops until the server shuts down.
            response.set_chunked_content_provider("application/json",
                                                  [this](std::size_t, httplib::DataSink& sink) {
                                                      sink.write("[", 1);
                                                      server_.gate.wait();
                                                      sink.done();
                                                      return true;
                                                  });
            break;
    }
}

}  // namespace kv::test
