/*
 * Maps each launch mode to its lower-case stored word and back; the reverse lookup compares
 * against these same words, so the two directions agree.
 */
#include "config/app_config.h"

namespace kv::config {

std::string_view stored_name(LaunchMode mode) {
    switch (mode) {
        case LaunchMode::Local:
            return "local";
        case LaunchMode::Cloud:
            return "cloud";
        case LaunchMode::Mixed:
            return "mixed";
    }
    // Reached only for a value outside the three enumerators.
    return "local";
}

std::optional<LaunchMode> launch_mode_from_stored(std::string_view name) {
    for (LaunchMode mode : {LaunchMode::Local, LaunchMode::Cloud, LaunchMode::Mixed}) {
        if (stored_name(mode) == name) {
            return mode;
        }
    }
    return std::nullopt;
}

}  // namespace kv::config
