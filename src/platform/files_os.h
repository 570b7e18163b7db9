#pragma once
// The file operations whose calls differ between operating systems. What is
// done with them (the rules for the user's own files, the order of writing)
// is shared (files.cpp). Failures leave errno set.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kv::platform {

// What the rules for the user's own files look at in one file system entry.
// Where the system keeps no owner and mode that these rules read (Windows
// here), every entry counts as the user's and as written by nobody else.
struct EntryFacts {
    enum class Kind { Missing, Regular, Folder, Link, Other };
    Kind kind = Kind::Missing;
    bool users_own = true;          // owned by the user the program runs as
    bool others_may_write = false;  // its group or everyone may change it
    bool owner_may_write = true;    // its owner's write permission
    std::uint64_t size = 0;         // in bytes, of a regular file
    std::filesystem::perms permissions = std::filesystem::perms::none;
};

// Facts of the entry at `path` itself, a link not followed; Missing when
// nothing is there, nullopt when it cannot be looked at.
std::optional<EntryFacts> entry_facts(const std::filesystem::path& path);

// The path of what `path` leads to, every link followed; nullopt when that
// cannot be found (a link to nothing, say).
std::optional<std::filesystem::path> resolve_links(const std::filesystem::path& path);

// An open file; closed when dropped.
class NativeFile {
  public:
    NativeFile() = default;
    explicit NativeFile(int descriptor) : descriptor_(descriptor) {}
    ~NativeFile();
    NativeFile(NativeFile&& other) noexcept : descriptor_(other.descriptor_) {
        other.descriptor_ = -1;
    }
    NativeFile& operator=(NativeFile&& other) noexcept;
    NativeFile(const NativeFile&) = delete;
    NativeFile& operator=(const NativeFile&) = delete;

    bool is_open() const { return descriptor_ >= 0; }
    // Facts of the open file itself.
    std::optional<EntryFacts> facts() const;
    // Up to `size` bytes from the current position; 0 at the end, -1 on failure.
    std::int64_t read_some(char* buffer, std::size_t size);
    // All of `bytes` at `offset`; false on failure.
    bool write_at(std::uint64_t offset, std::string_view bytes);
    bool truncate(std::uint64_t size);
    // Hands what was written to the disk.
    bool sync();
    bool set_permissions(std::filesystem::perms permissions);
    // 0, or the errno of a failure to close.
    int close();

  private:
    int descriptor_ = -1;  // a C runtime file descriptor on both systems
};

// A folder opened once, whose entries are then used by name. On POSIX the
// folder stays the one opened even if its path is taken over later.
class Folder {
  public:
    // Opens the folder at `path`, links followed; nullopt when it cannot be.
    static std::optional<Folder> open(const std::filesystem::path& path);
    ~Folder();
    Folder(Folder&& other) noexcept;
    Folder& operator=(Folder&&) = delete;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Facts of the folder as it was opened.
    std::optional<EntryFacts> facts() const;
    // Facts of the entry `name`, a link not followed.
    std::optional<EntryFacts> entry(const std::filesystem::path& name) const;
    // A file `name` that did not exist before, for writing (EEXIST when the
    // name is taken); its permissions leave out write for group and others.
    NativeFile create_new(const std::filesystem::path& name) const;
    // The existing entry `name`, a link not followed, for reading or writing.
    NativeFile open_existing(const std::filesystem::path& name, bool for_writing) const;
    // Puts `from` in place of `to`, replacing it.
    bool rename(const std::filesystem::path& from, const std::filesystem::path& to) const;
    void remove(const std::filesystem::path& name) const;

  private:
    Folder(std::filesystem::path path, int descriptor)
        : path_(std::move(path)), descriptor_(descriptor) {}
    std::filesystem::path path_;
    int descriptor_ = -1;  // the open folder on POSIX; unused on Windows
};

// Opens an existing file for reading in binary mode; nullptr otherwise.
std::FILE* open_for_reading(const std::filesystem::path& path);

}  // namespace kv::platform
