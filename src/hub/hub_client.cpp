/*
 * Runs one hub search as a single GET. fetch builds the address from path, encoded query, result
 * limit and sort, sends it, and turns a missing answer or a non-2xx status into a HubError. search
 * then decodes the body with the record type's decoder, and a decoding failure becomes a parse
 * error. search_models and search_datasets only choose the path and the decoder.
 */
#include "hub/hub_client.h"

#include <utility>

#include "common/http_status.h"
#include "hub/encode_query.h"
#include "hub/record_decoders.h"
#include "platform/http.h"

namespace kv::hub {

namespace {

using platform::HttpError;
using platform::with_url;

// No answer at all is a network error; an answer whose body cannot be read
// fails like one that cannot be decoded.
HubError transport_failure(const HttpError& error) {
    // A bad address or a failed send is a network error; every body failure (timeout, too long,
    // unreadable) falls through to a parse error.
    switch (error.kind) {
        case HttpError::Kind::InvalidUrl:
            return HubError::network(with_url("builder error", error.url));
        case HttpError::Kind::Send:
            return HubError::network(with_url("error sending request", error.url));
        case HttpError::Kind::BodyTimeout:
        case HttpError::Kind::BodyTooLong:
        case HttpError::Kind::Body:
            break;
    }
    return HubError::parse(with_url("error decoding response body", error.url));
}

}  // namespace

HubClient::HubClient(HubEndpoint endpoint) : endpoint_(std::move(endpoint)) {}

Result<std::string, HubError> HubClient::fetch(std::string_view path,
                                               std::string_view query) const {
    platform::HttpRequest request;
    request.method = "GET";
    // The query "llama 3" on models gives base_url +
    // "/api/models?search=llama%203&limit=20&sort=downloads".
    request.url = endpoint_.base_url + std::string(path) + "?search=" + encode_query(query) +
                  "&limit=" + std::to_string(kResultLimit) + "&sort=downloads";
    request.headers = {{"User-Agent", kUserAgent}};
    request.head_timeout = endpoint_.head_timeout;
    request.body_timeout = endpoint_.body_timeout;
    request.ca_file = endpoint_.ca_file;
    // A non-2xx answer becomes an API error from its status alone, so its body is never used.
    request.read_body_on_success_only = true;

    auto response = platform::send(request);
    if (!response) {
        return fail(transport_failure(response.error()));
    }
    if (response->status < 200 || response->status > 299) {
        return fail(HubError::api(status_text(response->status)));
    }
    return std::move(response->body);
}

template <typename Record>
Result<std::vector<Record>, HubError> HubClient::search(
    std::string_view path, std::string_view query,
    Result<std::vector<Record>, std::string> (*decode)(std::string_view json)) const {
    auto body = fetch(path, query);
    if (!body) {
        return fail(std::move(body.error()));
    }
    auto records = decode(*body);
    if (!records) {
        // The decoder's description of its first fault follows the fixed prefix.
        return fail(HubError::parse("error decoding response body: " + records.error()));
    }
    return std::move(*records);
}

Result<std::vector<HuggingFaceModel>, HubError> HubClient::search_models(
    std::string_view query) const {
    return search("/api/models", query, &decode_models);
}

Result<std::vector<HuggingFaceDataset>, HubError> HubClient::search_datasets(
    std::string_view query) const {
    return search("/api/datasets", query, &decode_datasets);
}

}  // namespace kv::hub
