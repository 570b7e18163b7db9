/*
 * Each operation builds a GET, a JSON POST or an empty POST against the base URL, then sends it
 * through exchange, which applies the client's timeouts and turns a transport failure or a status
 * outside 2xx into an ApiError carrying that operation's prefix. Data-returning calls go through
 * fetch, which decodes the body with one of the record_codec parsers. Action calls go through
 * status_only, which asks for no body and keeps only success or failure. No state is shared
 * between calls: each builds its own request from the stored base URL and timeouts.
 */
#include "core/core_client.h"

#include "common/http_status.h"
#include "core/path_segment.h"
#include "core/record_codec.h"
#include "platform/http.h"

namespace kv::core {

namespace {

using platform::HttpError;
using platform::HttpRequest;
using platform::HttpResponse;
using platform::with_url;

// Several transport failures share one message: a body timeout and a too-long body both read as a
// decoding error. The plain Body kind falls through to the generic text below, and each message
// carries the URL.
ApiError transport_error(const HttpError& error) {
    switch (error.kind) {
        case HttpError::Kind::InvalidUrl:
            return ApiError::network(with_url("builder error", error.url));
        case HttpError::Kind::Send:
            return ApiError::network(with_url("error sending request", error.url));
        case HttpError::Kind::BodyTimeout:
        case HttpError::Kind::BodyTooLong:
            return ApiError::network(with_url("error decoding response body", error.url));
        case HttpError::Kind::Body:
            break;
    }
    return ApiError::network(with_url("request or response body error", error.url));
}

ApiError undecodable(const std::string& url) {
    return ApiError::network(with_url("error decoding response body", url));
}

enum class Body { Read, Ignore };

// One request: the transport's failure or a status outside 2xx is an error;
// otherwise the response (with its body when asked for).
Result<HttpResponse, ApiError> exchange(HttpRequest request, const CoreTimeouts& timeouts,
                                        std::string_view prefix, Body body) {
    // Timeouts are set on every request here, so the builders below need not carry them.
    request.head_timeout = timeouts.head;
    request.body_timeout = timeouts.body;
    request.read_body_on_success_only = true;
    // Action calls mark the body as skipped, since only their status is used.
    request.skip_body = body == Body::Ignore;
    auto response = platform::send(request);
    if (!response) {
        return fail(transport_error(response.error()));
    }
    // The range 200 to 299 is inclusive. A 404 on the model list, for example, gives "Models
    // failed: " followed by status_text(404).
    if (response->status < 200 || response->status > 299) {
        return fail(ApiError::api(std::string(prefix) + status_text(response->status)));
    }
    return std::move(*response);
}

HttpRequest get(std::string url) {
    HttpRequest r;
    r.method = "GET";
    r.url = std::move(url);
    return r;
}

HttpRequest post_json(std::string url, std::string body) {
    HttpRequest r;
    r.method = "POST";
    r.url = std::move(url);
    r.headers = {{"Content-Type", "application/json"}};
    r.body = std::move(body);
    return r;
}

HttpRequest post_empty(std::string url) {
    HttpRequest r;
    r.method = "POST";
    r.url = std::move(url);
    return r;
}

// Reads a data-returning endpoint and decodes its body with `parse`.
template <typename Parse>
auto fetch(const std::string& url, const CoreTimeouts& timeouts, std::string_view prefix,
           Parse parse)
    -> Result<typename decltype(parse(std::string_view{}))::value_type, ApiError> {
    auto response = exchange(get(url), timeouts, prefix, Body::Read);
    if (!response) {
        // A transport or status error is passed on unchanged, so it keeps the operation's prefix.
        return fail(std::move(response.error()));
    }
    auto decoded = parse(response->body);
    if (!decoded) {
        // Any decode failure, whatever its DecodeError says, becomes the same network error naming
        // only the URL, so the decoder's detail is dropped here.
        return fail(undecodable(url));
    }
    return std::move(*decoded);
}

Result<void, ApiError> status_only(HttpRequest request, const CoreTimeouts& timeouts,
                                   std::string_view prefix) {
    auto response = exchange(std::move(request), timeouts, prefix, Body::Ignore);
    if (!response) {
        return fail(std::move(response.error()));
    }
    return {};
}

}  // namespace

CoreClient::CoreClient(std::string base_url, CoreTimeouts timeouts)
    : base_url_(std::move(base_url)), timeouts_(timeouts) {}

Result<std::vector<LocalModel>, ApiError> CoreClient::list_models() const {
    return fetch(base_url_ + "/api/models", timeouts_, "Models failed: ", parse_local_models);
}

Result<void, ApiError> CoreClient::download_model(std::string_view model_id) const {
    return status_only(
        post_json(base_url_ + "/api/models/download", encode_download_body(model_id)), timeouts_,
        "Download failed: ");
}

Result<std::vector<LoRAAdapter>, ApiError> CoreClient::list_adapters() const {
    return fetch(base_url_ + "/api/adapters", timeouts_, "Adapters failed: ", parse_lora_adapters);
}

Result<void, ApiError> CoreClient::load_adapter(std::string_view name, float scale) const {
    // The adapter name is encoded as a single path segment, so a name such as "a/b" becomes
    // "a%2Fb" and cannot add a level to the path.
    return status_only(post_json(base_url_ + "/api/adapters/" + encode_path_segment(name) + "/load",
                                 encode_load_body(scale)),
                       timeouts_, "Load adapter failed: ");
}

Result<void, ApiError> CoreClient::unload_adapter(std::string_view name) const {
    // Sent with no body and no Content-Type, unlike load, which sends a JSON body.
    return status_only(
        post_empty(base_url_ + "/api/adapters/" + encode_path_segment(name) + "/unload"), timeouts_,
        "Unload adapter failed: ");
}

Result<void, ApiError> CoreClient::start_training(const TrainingRequest& request) const {
    return status_only(
        post_json(base_url_ + "/api/training/start", encode_training_request(request)), timeouts_,
        "Start training failed: ");
}

Result<TrainingStatus, ApiError> CoreClient::training_status() const {
    return fetch(base_url_ + "/api/training/status", timeouts_,
                 "Training status failed: ", parse_training_status);
}

}  // namespace kv::core
