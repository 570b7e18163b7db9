#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kv::probe {

// The whole file as text; nullopt when it cannot be read or is not UTF-8.
std::optional<std::string> read_text_file(const std::filesystem::path& path);

}  // namespace kv::probe
