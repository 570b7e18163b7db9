#include "hub/hub_client.h"

#include <utility>

#include "common/http_status.h"
#include "hub/encode_query.h"
#include "hub/record_decoders.h"
#include "platform/http.h"

namespace kv::hub {

namespace {

using platform::HttpError;

std::string with_url(std::string phrase, const std::string& url) {
    if (!url.empty()) {
        phrase += " for url (" + url + ")";
    }
    return phrase;
}

// No answer at all is a network error; an answer whose body cannot be read
// fails like one that cannot be decoded.
std::string transport_failure(const HttpError& error) {
    switch (error.kind) {
        case HttpError::Kind::InvalidUrl:
            return "Network error: " + with_url("builder error", error.url);
        case HttpError::Kind::Send:
            return "Network error: " + with_url("error sending request", error.url);
        case HttpError::Kind::BodyTimeout:
        case HttpError::Kind::BodyTooLong:
        case HttpError::Kind::Body:
            break;
    }
    return "Parse error: " + with_url("error decoding response body", error.url);
}

}  // namespace

HubClient::HubClient(HubEndpoint endpoint) : endpoint_(std::move(endpoint)) {}

Result<std::string, std::string> HubClient::fetch(std::string_view path,
                                                  std::string_view query) const {
    platform::HttpRequest request;
    request.method = "GET";
    request.url = endpoint_.base_url + std::string(path) + "?search=" + encode_query(query) +
                  "&limit=" + std::to_string(kResultLimit) + "&sort=downloads";
    request.headers = {{"User-Agent", kUserAgent}};
    request.head_timeout = endpoint_.head_timeout;
    request.body_timeout = endpoint_.body_timeout;
    request.ca_file = endpoint_.ca_file;
    request.read_body_on_success_only = true;

    auto response = platform::send(request);
    if (!response) {
        return fail(transport_failure(response.error()));
    }
    if (response->status < 200 || response->status > 299) {
        return fail("HF API error: " + status_text(response->status));
    }
    return std::move(response->body);
}

Result<std::vector<HuggingFaceModel>, std::string> HubClient::search_models(
    std::string_view query) const {
    auto body = fetch("/api/models", query);
    if (!body) {
        return fail(std::move(body.error()));
    }
    auto models = decode_models(*body);
    if (!models) {
        return fail("Parse error: error decoding response body: " + models.error());
    }
    return models;
}

Result<std::vector<HuggingFaceDataset>, std::string> HubClient::search_datasets(
    std::string_view query) const {
    auto body = fetch("/api/datasets", query);
    if (!body) {
        return fail(std::move(body.error()));
    }
    auto datasets = decode_datasets(*body);
    if (!datasets) {
        return fail("Parse error: error decoding response body: " + datasets.error());
    }
    return datasets;
}

}  // namespace kv::hub
