#include "hub/hub_client.h"

#include <utility>

#include "common/http_status.h"
#include "hub/encode_query.h"
#include "hub/record_decoders.h"
#include "platform/http.h"

namespace kv::hub {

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
        const platform::HttpError& error = response.error();
        switch (error.kind) {
            case platform::HttpError::Kind::InvalidUrl:
            case platform::HttpError::Kind::Send:
                return fail("Network error: " + error.detail);
            case platform::HttpError::Kind::BodyTimeout:
            case platform::HttpError::Kind::Body:
                return fail("Parse error: " + error.detail);
        }
        return fail("Network error: " + error.detail);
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
        return fail("Parse error: " + models.error());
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
        return fail("Parse error: " + datasets.error());
    }
    return datasets;
}

}  // namespace kv::hub
