#pragma once
// The error of a core request or of a configuration save. What the user reads
// is only ever its display text.

#include <string>

namespace kv {

struct ApiError {
    enum class Kind { Network, Api };

    Kind kind;
    std::string text;

    static ApiError network(std::string text) { return {Kind::Network, std::move(text)}; }
    static ApiError api(std::string text) { return {Kind::Api, std::move(text)}; }

    // "Network error: {text}" or "API error: {text}".
    std::string display() const {
        return (kind == Kind::Network ? "Network error: " : "API error: ") + text;
    }

    friend bool operator==(const ApiError&, const ApiError&) = default;
};

}  // namespace kv
