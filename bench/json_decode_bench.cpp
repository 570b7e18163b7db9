// Prints what strict JSON decoding costs for large answers: the core's model
// list, the hub's model list and an array of empty objects (the smallest
// element there is, so the most elements per byte), each with `elements`
// elements, and a text of nested arrays and objects `elements` levels deep.
// For each: the body's size, the median time of the library's own parse
// (which lets a repeated key overwrite the first), of the strict parse and of
// the strict parse with the records' decoding.
//
//   bench_json_decode [elements] [rounds]     (defaults 200000 and 5)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "common/strict_json.h"
#include "core/record_codec.h"
#include "hub/record_decoders.h"

namespace {

using Milliseconds = std::chrono::duration<double, std::milli>;

template <typename... Parts>
void append(std::string& text, const Parts&... parts) {
    (text.append(parts), ...);
}

std::string core_models(int elements) {
    std::string text = "[";
    for (int i = 0; i < elements; ++i) {
        const std::string n = std::to_string(i);
        text += (i == 0 ? "" : ",");
        append(text, R"({"id":"model-)", n, R"(","name":"Model )", n,
               R"(","size_mb":4096.5,"quantization":"Q4_K_M","loaded":false})");
    }
    return text + "]";
}

std::string hub_models(int elements) {
    std::string text = "[";
    for (int i = 0; i < elements; ++i) {
        const std::string n = std::to_string(i);
        text += (i == 0 ? "" : ",");
        append(text, R"({"_id":"661e8c1f4f5a2b0012ab)", n, R"(","id":"org/model-)", n,
               R"(","author":"org","likes":)", n, R"(,"downloads":)", n,
               R"(,"tags":["transformers","safetensors","text-generation"],)"
               R"("pipeline_tag":"text-generation","private":false})");
    }
    return text + "]";
}

std::string empty_objects(int elements) {
    std::string text = "[";
    for (int i = 0; i < elements; ++i) {
        text += (i == 0 ? "{}" : ",{}");
    }
    return text + "]";
}

// [{"a":[{"a":[ ... 0 ... ]}]}]: alternating arrays and objects.
std::string nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) {
        text += (i % 2 == 0 ? "[" : R"({"a":)");
    }
    text += "0";
    for (int i = depth - 1; i >= 0; --i) {
        text += (i % 2 == 0 ? "]" : "}");
    }
    return text;
}

// The median of `rounds` runs of `work`, in milliseconds; `work` answers
// whether the text was accepted, which is printed beside the figure.
double median_ms(int rounds, const std::function<bool()>& work, bool& accepted) {
    std::vector<double> costs;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        accepted = work();
        costs.push_back(Milliseconds(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(costs.begin(), costs.end());
    return costs[costs.size() / 2];
}

void measure(const char* what, const std::string& text, int rounds,
             const std::function<bool(const std::string&)>& decode) {
    bool plain = false;
    bool parsed = false;
    bool decoded = false;
    const double plain_ms = median_ms(
        rounds, [&] { return !kv::json::Json::parse(text, nullptr, false).is_discarded(); }, plain);
    const double parse_ms = median_ms(
        rounds, [&] { return static_cast<bool>(kv::json::parse_strict(text)); }, parsed);
    const double decode_ms = median_ms(
        rounds, [&] { return decode(text); }, decoded);
    std::printf(
        "%-16s %7.2f MiB  library parse %8.1f ms  strict parse %8.1f ms (%s)  "
        "strict parse and decode %8.1f ms (%s)\n",
        what, static_cast<double>(text.size()) / (1024.0 * 1024.0), plain_ms, parse_ms,
        parsed ? "accepted" : "refused", decode_ms, decoded ? "accepted" : "refused");
}

}  // namespace

int main(int argc, char** argv) {
    const int elements = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    std::printf("%d elements, median of %d rounds\n", elements, rounds);

    measure("core model list", core_models(elements), rounds, [](const std::string& text) {
        return static_cast<bool>(kv::core::parse_local_models(text));
    });
    measure("hub model list", hub_models(elements), rounds, [](const std::string& text) {
        return static_cast<bool>(kv::hub::decode_models(text));
    });
    // Refused by the record decoder (no "id"), after the whole parse.
    measure("empty objects", empty_objects(elements), rounds, [](const std::string& text) {
        return static_cast<bool>(kv::core::parse_local_models(text));
    });
    measure("nested, depth", nested(elements), rounds, [](const std::string& text) {
        return static_cast<bool>(kv::json::parse_strict(text));
    });
    return 0;
}
