#pragma once
// A file's bytes mapped into memory, read-only: only the pages that are read
// are loaded, and they are shared with the system's file cache.

#include <cstddef>
#include <filesystem>
#include <memory>

namespace kv::platform {

class MappedFile {
  public:
    // The whole file, or null when it is not a regular file, is empty or
    // cannot be mapped.
    static std::unique_ptr<MappedFile> open(const std::filesystem::path& path);

    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const unsigned char* data() const { return data_; }
    std::size_t size() const { return size_; }

  private:
    MappedFile(const unsigned char* data, std::size_t size, void* handle)
        : data_(data), size_(size), handle_(handle) {}

    const unsigned char* data_;
    std::size_t size_;
    [[maybe_unused]] void* handle_;  // what the system needs to unmap (Windows only)
};

}  // namespace kv::platform
