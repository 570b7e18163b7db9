#pragma once
// A file read at any offset on demand, never mapped: another program that
// shortens or rewrites the file while it is open makes a read come back short
// (or with the new bytes), where a mapping would fault at the next access.
// Only the parts read are loaded, and nothing is kept in memory.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

namespace kv::platform {

class FileReader {
  public:
    // The file, or null when it is not a regular file, is empty or cannot be
    // opened. Others may still write, rename and delete it.
    static std::unique_ptr<FileReader> open(const std::filesystem::path& path);

    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // The size when it was opened.
    std::uint64_t size() const { return size_; }

    // Reads up to `count` bytes at `offset` into `buffer`; returns the number
    // read, fewer at the end of the file or when the read fails.
    std::size_t read_at(std::uint64_t offset, void* buffer, std::size_t count) const;

    // True when the file has changed since it was opened: another size or
    // modification time, or another file now under its path.
    bool changed() const;

  private:
    struct Handle;
    FileReader(std::unique_ptr<Handle> handle, std::uint64_t size);

    std::unique_ptr<Handle> handle_;
    std::uint64_t size_;
};

}  // namespace kv::platform
