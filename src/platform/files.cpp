#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <random>
#include <system_error>

#include "platform/files_os.h"

namespace kv::platform {
namespace {

namespace fs = std::filesystem;

std::string errno_text(int error) {
    return std::generic_category().message(error);
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Opens a file of a new name in the folder of `path`; nullptr with errno set
// when none can be made.
std::FILE* create_sibling(const fs::path& path, fs::path& created) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = path;
        candidate += ".tmp-" + std::to_string(random() % 1000000000u);
        errno = 0;
        if (std::FILE* file = create_new(candidate)) {
            created = std::move(candidate);
            return file;
        }
        if (errno != EEXIST) {
            return nullptr;
        }
    }
    return nullptr;
}

// Writes all of `text`, hands it to the disk and closes the file; 0 or the
// errno of the first failure.
int write_and_close(FileHandle file, std::string_view text) {
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size() &&
                         std::fflush(file.get()) == 0 && sync_to_disk(file.get());
    int write_error = written ? 0 : (errno != 0 ? errno : EIO);
    if (std::fclose(file.release()) != 0 && write_error == 0) {
        write_error = errno != 0 ? errno : EIO;
    }
    return write_error;
}

// The folder refuses a new file, for lack of permission rather than for a
// name that is taken or a missing folder.
bool folder_forbids_new_files(int error) {
    return error == EACCES || error == EPERM;
}

}  // namespace

std::optional<std::string> read_whole_file(const fs::path& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        return std::nullopt;
    }
    FileHandle file(open_for_reading(path));
    if (!file) {
        return std::nullopt;
    }
    std::string content;
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        content.append(buffer, count);
    }
    if (std::ferror(file.get()) != 0) {
        return std::nullopt;
    }
    return content;
}

Result<void, std::string> replace_file(const fs::path& link_or_file, std::string_view text) {
    std::error_code error;
    // A link to the file is kept: the file it leads to is the one replaced.
    fs::path path = link_or_file;
    if (fs::is_symlink(link_or_file, error)) {
        if (fs::path target = fs::canonical(link_or_file, error); !error) {
            path = std::move(target);
        }
    }
    const fs::file_status existing = fs::status(path, error);
    if (fs::exists(existing) &&
        (existing.permissions() & fs::perms::owner_write) == fs::perms::none) {
        return fail(errno_text(EACCES));
    }

    fs::path temporary;
    FileHandle file(create_sibling(path, temporary));
    if (!file) {
        const int error_number = errno != 0 ? errno : EEXIST;
        if (!folder_forbids_new_files(error_number)) {
            return fail(errno_text(error_number));
        }
        // A file the user may write in a folder they may not: the file is
        // written in place, truncated first, as it would be without the
        // temporary file (a failure part way leaves it cut short).
        FileHandle in_place(open_for_overwrite(path));
        if (!in_place) {
            return fail(errno_text(errno != 0 ? errno : EACCES));
        }
        if (const int write_error = write_and_close(std::move(in_place), text); write_error != 0) {
            return fail(errno_text(write_error));
        }
        return {};
    }
    if (const int write_error = write_and_close(std::move(file), text); write_error != 0) {
        fs::remove(temporary, error);
        return fail(errno_text(write_error));
    }

    // The new file keeps the old one's permissions, as a write in place would.
    if (fs::exists(existing)) {
        fs::permissions(temporary, existing.permissions(), error);
    }
    fs::rename(temporary, path, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return fail(error.message());
    }
    return {};
}

}  // namespace kv::platform
