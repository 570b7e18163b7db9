#include "config/config_reader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace kv {
namespace {

using nlohmann::json;

constexpr int kMaxDepth = 127;  // counting the outer object
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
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
        return top_value([&](Key key) { return key == Key::HfToken; });
    }

    bool boolean(bool value) {
        return top_value([&](Key key) {
            if (key != Key::DarkTheme) {
                return false;
            }
            config_.dark_theme = value;
            return true;
        });
    }

    bool number_integer(json::number_integer_t) { return not_a_text(); }
    bool number_unsigned(json::number_unsigned_t) { return not_a_text(); }
    bool number_float(json::number_float_t, const json::string_t&) { return not_a_text(); }
    bool binary(json::binary_t&) { return not_a_text(); }

    bool string(json::string_t& value) {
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

    bool start_object(std::size_t) { return open(); }
    bool start_array(std::size_t) { return depth_ > 0 && open(); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(json::string_t& name) {
        if (depth_ != 1) {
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

    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception& error) {
        if (error.id == kNumberOverflow) {
            overflow_end_ = position;
            overflow_token_ = token;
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

    // Where a number too large for a double ended, and its text, when that
    // is what stopped the parse.
    std::optional<std::size_t> overflow_end() const {
        return overflow_token_.empty() ? std::nullopt : std::optional(overflow_end_);
    }
    const std::string& overflow_token() const { return overflow_token_; }

  private:
    // A scalar value: the whole text must be an object, and a value of one of
    // the seven keys must pass `accept`; values elsewhere are skipped.
    template <typename Accept>
    bool top_value(Accept accept) {
        if (depth_ == 0) {
            return false;
        }
        if (depth_ > 1 || pending_ == Key::Other) {
            return true;
        }
        return accept(pending_);
    }

    bool not_a_text() {
        return top_value([](Key) { return false; });
    }

    bool open() {
        // An object or array as the value of a known key is the wrong type.
        if (depth_ == 1 && pending_ != Key::Other) {
            return false;
        }
        return ++depth_ <= kMaxDepth;
    }

    bool close() {
        --depth_;
        return true;
    }

    AppConfig config_;
    int depth_ = 0;
    Key pending_ = Key::Other;
    std::array<bool, kKnownKeys> seen_{};
    std::size_t overflow_end_ = 0;
    std::string overflow_token_;
};

}  // namespace

std::optional<AppConfig> read_config_text(std::string_view text) {
    // nlohmann skips a byte-order mark on its own; the file must not carry one.
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        return std::nullopt;
    }
    // nlohmann also ends its input at a NUL byte. A NUL is wrong everywhere
    // in JSON text (raw inside a string as well), so any NUL rejects.
    if (text.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    // nlohmann stops at a number beyond the range of a double. Such a number
    // may stand under a key that is skipped, so it is replaced by 0 and the
    // text read again; under a known key 0 is as wrong as the number was.
    std::string working(text);
    for (;;) {
        ConfigSax sax;
        if (json::sax_parse(working.begin(), working.end(), &sax)) {
            return sax.result();
        }
        const auto end = sax.overflow_end();
        const std::string& token = sax.overflow_token();
        if (!end || token.size() < 2 || *end < token.size() || *end > working.size() ||
            working.compare(*end - token.size(), token.size(), token) != 0) {
            return std::nullopt;
        }
        working.replace(*end - token.size(), token.size(), "0");
    }
}

}  // namespace kv
