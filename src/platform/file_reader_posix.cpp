/*
 * Implements FileReader on POSIX with one read-only descriptor. open stats the descriptor and
 * keeps that stat as the record of the file as opened. read_at reads through pread at explicit
 * offsets, so it never moves a shared file position. changed compares that record with a fresh
 * fstat of the descriptor and a fresh stat of the path.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/file_reader.h"

namespace kv::platform {

struct FileReader::Handle {
    int fd = -1;
    std::filesystem::path path;
    struct stat opened {};
    ~Handle() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

FileReader::FileReader(std::unique_ptr<Handle> handle, std::uint64_t size)
    : handle_(std::move(handle)), size_(size) {}

FileReader::~FileReader() = default;

std::unique_ptr<FileReader> FileReader::open(const std::filesystem::path& path) {
    auto handle = std::make_unique<Handle>();
    handle->fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // fstat runs on the descriptor just opened, so the checks apply to the file actually open
    // rather than whatever the path names later; an empty file counts as a failure, as does a
    // non-regular one.
    if (handle->fd < 0 || ::fstat(handle->fd, &handle->opened) != 0 ||
        !S_ISREG(handle->opened.st_mode) || handle->opened.st_size <= 0) {
        return nullptr;
    }
    handle->path = path;
    const auto size = static_cast<std::uint64_t>(handle->opened.st_size);
    return std::unique_ptr<FileReader>(new FileReader(std::move(handle), size));
}

std::size_t FileReader::read_at(std::uint64_t offset, void* buffer, std::size_t count) const {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(handle_->fd, static_cast<char*>(buffer) + done, count - done,
                                    static_cast<off_t>(offset + done));
        // A read cut off by a signal is tried again; any other failure, or 0 at the end of the
        // file, stops the loop, and the bytes gathered so far are returned.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return done;
}

bool FileReader::changed() const {
    struct stat now {};
    struct stat named {};
    // Size and modification time come from the open descriptor, while inode and device come from
    // the path, so a file rewritten in place and a different file renamed over the path are both
    // caught; a path that no longer resolves also counts as a change.
    if (::fstat(handle_->fd, &now) != 0 || ::stat(handle_->path.c_str(), &named) != 0) {
        return true;
    }
    const struct stat& was = handle_->opened;
    return now.st_size != was.st_size || now.st_mtim.tv_sec != was.st_mtim.tv_sec ||
           now.st_mtim.tv_nsec != was.st_mtim.tv_nsec || named.st_ino != was.st_ino ||
           named.st_dev != was.st_dev;
}

}  // namespace kv::platform
