/*
 * Maps a regular, non-empty file read-only and private with mmap. The descriptor is closed as soon
 * as the mapping exists, and the destructor unmaps the same address and size.
 */
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/mapped_file.h"

namespace kv::platform {

std::unique_ptr<MappedFile> MappedFile::open(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    struct stat info {};
    void* data = MAP_FAILED;
    // For a directory, device or empty file, data stays MAP_FAILED, and open returns null without
    // calling mmap.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        data =
            ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    }
    ::close(fd);  // the mapping stays
    if (data == MAP_FAILED) {
        return nullptr;
    }
    // No handle is kept on POSIX, since munmap needs only the address and size.
    return std::unique_ptr<MappedFile>(new MappedFile(
        static_cast<const unsigned char*>(data), static_cast<std::size_t>(info.st_size), nullptr));
}

MappedFile::~MappedFile() {
    ::munmap(const_cast<unsigned char*>(data_), size_);
}

}  // namespace kv::platform
