#include "config/config_reader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/strict_json.h"

namespace kv::config {
namespace {

using nlohmann::json;

constexpr std::size_t kMaxDepth = 127;  // counting the outer object
// nlohmann's code for a number outside the range of a double.
constexpr int kNumberOverflow = 406;

enum class Key { CoreUrl, SiteUrl, ModelsDir, HfToken, LaunchMode, SelectedTab, DarkTheme, Other };
constexpr std::size_t kKnownKeys = 7;

Key key_of(std::string_view name) {
    static constexpr std::array<std::string_view, kKnownKeys> names = {
        "core_url",    "site_url",     "models_dir", "hf_token",
        "launch_mode", "selected_tab", "dark_theme"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            return static_cast<Key>(i);
        }
    }
    return Key::Other;
}

// Follows the parser's events and builds the record; returning false stops
// the parse and rejects the text.
class ConfigSax {
  public:
    bool null() {
        if (replaying()) {
            return true;
        }
        return top_value([&](Key key) { return key == Key::HfToken; });
    }

    bool boolean(bool value) {
        if (replaying()) {
            return true;
        }
        return top_value([&](Key key) {
            if (key != Key::DarkTheme) {
                return false;
            }
            config_.dark_theme = value;
            return true;
        });
    }

    bool number_integer(json::number_integer_t) { return replaying() || not_a_text(); }
    bool number_unsigned(json::number_unsigned_t) { return replaying() || not_a_text(); }
    bool number_float(json::number_float_t, const json::string_t&) {
        return replaying() || not_a_text();
    }
    bool binary(json::binary_t&) { return replaying() || not_a_text(); }

    bool string(json::string_t& value) {
        if (replaying()) {
            return true;
        }
        return top_value([&](Key key) {
            switch (key) {
                case Key::CoreUrl:
                    config_.core_url = std::move(value);
                    return true;
                case Key::SiteUrl:
                    config_.site_url = std::move(value);
                    return true;
                case Key::ModelsDir:
                    config_.models_dir = std::move(value);
                    return true;
                case Key::HfToken:
                    config_.hf_token = std::move(value);
                    return true;
                case Key::SelectedTab:
                    config_.selected_tab = std::move(value);
                    return true;
                case Key::LaunchMode:
                    if (auto mode = launch_mode_from_stored(value)) {
                        config_.launch_mode = *mode;
                        return true;
                    }
                    return false;
                case Key::DarkTheme:
                case Key::Other:
                    break;
            }
            return false;
        });
    }

    bool start_object(std::size_t) { return replaying() || open(true); }
    bool start_array(std::size_t) { return replaying() || (depth() > 0 && open(false)); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(json::string_t& name) {
        if (replaying() || depth() != 1) {
            return true;
        }
        pending_ = key_of(name);
        if (pending_ == Key::Other) {
            return true;
        }
        const auto index = static_cast<std::size_t>(pending_);
        if (seen_[index]) {
            return false;
        }
        seen_[index] = true;
        return true;
    }

    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& error) {
        // A number beyond the range of a double is only wrong where a value
        // is read; in a skipped value the parse resumes after it.
        skipped_overflow_end_.reset();
        if (error.id == kNumberOverflow &&
            (depth() > 1 || (depth() == 1 && pending_ == Key::Other))) {
            skipped_overflow_end_ = position;
        }
        return false;
    }

    // The record, when the five required keys were all given.
    std::optional<AppConfig> result() const {
        for (Key key :
             {Key::CoreUrl, Key::SiteUrl, Key::ModelsDir, Key::LaunchMode, Key::SelectedTab}) {
            if (!seen_[static_cast<std::size_t>(key)]) {
                return std::nullopt;
            }
        }
        return config_;
    }

    // Where, in the text of the last parse, a number too large for a double
    // ended, when such a number in a skipped value is what stopped the parse.
    std::optional<std::size_t> skipped_overflow_end() const { return skipped_overflow_end_; }

    // JSON text that opens the containers now open, each object with an
    // empty key, and ends with a 0 for the number that stopped the parse:
    // put in front of the rest of the text, it lets a new parse go on from
    // where the last one stopped, in the same nesting. The events of the
    // text are passed over.
    std::string resume_prefix() {
        skipped_overflow_end_.reset();
        std::string prefix;
        for (const bool is_object : containers_) {
            prefix += is_object ? R"({"":)" : "[";
            replay_ += is_object ? 2 : 1;
        }
        prefix += '0';
        ++replay_;
        return prefix;
    }

  private:
    // A scalar value: the whole text must be an object, and a value of one of
    // the seven keys must pass `accept`; values elsewhere are skipped.
    template <typename Accept>
    bool top_value(Accept accept) {
        if (depth() == 0) {
            return false;
        }
        if (depth() > 1 || pending_ == Key::Other) {
            return true;
        }
        return accept(pending_);
    }

    bool not_a_text() {
        return top_value([](Key) { return false; });
    }

    bool open(bool is_object) {
        // An object or array as the value of a known key is the wrong type.
        if (depth() == 1 && pending_ != Key::Other) {
            return false;
        }
        containers_.push_back(is_object);
        return depth() <= kMaxDepth;
    }

    bool close() {
        containers_.pop_back();
        return true;
    }

    std::size_t depth() const { return containers_.size(); }

    // True for an event of a resume prefix, which is passed over.
    bool replaying() {
        if (replay_ == 0) {
            return false;
        }
        --replay_;
        return true;
    }

    AppConfig config_;
    std::vector<bool> containers_;  // open objects (true) and arrays, outermost first
    Key pending_ = Key::Other;
    std::array<bool, kKnownKeys> seen_{};
    std::optional<std::size_t> skipped_overflow_end_;
    std::size_t replay_ = 0;
};

}  // namespace

std::optional<AppConfig> read_config_text(std::string_view text) {
    if (::kv::json::has_nul_or_bom(text)) {
        return std::nullopt;
    }
    // nlohmann stops at a number beyond the range of a double, which may
    // stand in a skipped value. The parse then goes on after the number: the
    // text already read is overwritten, just before the rest, with a prefix
    // that reopens the same nesting (see resume_prefix), and the same handler
    // reads on from there. Each byte is parsed about once, however many such
    // numbers there are.
    std::string working(text);
    std::size_t start = 0;
    ConfigSax sax;
    for (;;) {
        const auto first = working.begin() + static_cast<std::ptrdiff_t>(start);
        if (nlohmann::json::sax_parse(first, working.end(), &sax)) {
            return sax.result();
        }
        const auto end = sax.skipped_overflow_end();
        if (!end || *end > working.size() - start) {
            return std::nullopt;
        }
        // The prefix always fits in what was read: every open container took
        // at least its bracket (and for an object a key and a colon), and the
        // number at least one digit.
        const std::size_t resume = start + *end;
        const std::string prefix = sax.resume_prefix();
        if (prefix.size() > resume - start) {
            return std::nullopt;
        }
        start = resume - prefix.size();
        working.replace(start, prefix.size(), prefix);
    }
}

}  // namespace kv::config
