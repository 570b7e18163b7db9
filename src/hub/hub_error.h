#pragma once
// The error of a hub search. What the user reads is only ever its display text.

#include <string>
#include <utility>

namespace kv::hub {

struct HubError {
    enum class Kind { Network, Api, Parse };

    Kind kind;
    std::string text;

    static HubError network(std::string text) { return {Kind::Network, std::move(text)}; }
    static HubError api(std::string text) { return {Kind::Api, std::move(text)}; }
    static HubError parse(std::string text) { return {Kind::Parse, std::move(text)}; }

    // "Network error: {text}", "HF API error: {text}" or "Parse error: {text}".
    std::string display() const {
        switch (kind) {
            case Kind::Network:
                return "Network error: " + text;
            case Kind::Api:
                return "HF API error: " + text;
            case Kind::Parse:
                break;
        }
        return "Parse error: " + text;
    }

    friend bool operator==(const HubError&, const HubError&) = default;
};

}  // namespace kv::hub
