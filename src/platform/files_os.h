#pragma once
// The few file operations whose calls differ between operating systems; the
// rest of reading and replacing files is shared (files.cpp).

#include <cstdio>
#include <filesystem>

namespace kv::platform {

// Opens an existing file for reading in binary mode; nullptr with errno set.
std::FILE* open_for_reading(const std::filesystem::path& path);

// Creates a file that did not exist before, for writing in binary mode;
// nullptr with errno set otherwise (EEXIST when the name is taken).
std::FILE* create_new(const std::filesystem::path& path);

// Opens a file for writing in binary mode, truncated, or creates it;
// nullptr with errno set otherwise.
std::FILE* open_for_overwrite(const std::filesystem::path& path);

// Hands what was written to the disk; false with errno set on failure.
bool sync_to_disk(std::FILE* file);

}  // namespace kv::platform
