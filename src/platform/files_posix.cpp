#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files_os.h"

namespace kv::platform {
namespace {

// A stream for writing to `path`, created when missing; `mode` is O_EXCL to
// insist on a new file or O_TRUNC to empty an existing one. errno tells why
// it failed.
std::FILE* open_for_writing(const std::filesystem::path& path, int mode) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | mode | O_CLOEXEC, 0666);
    if (fd < 0) {
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return file;
}

}  // namespace

std::FILE* open_for_reading(const std::filesystem::path& path) {
    return std::fopen(path.c_str(), "rb");
}

std::FILE* create_new(const std::filesystem::path& path) {
    return open_for_writing(path, O_EXCL);
}

std::FILE* open_for_overwrite(const std::filesystem::path& path) {
    return open_for_writing(path, O_TRUNC);
}

bool sync_to_disk(std::FILE* file) {
    return ::fsync(::fileno(file)) == 0;
}

}  // namespace kv::platform
