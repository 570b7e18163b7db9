#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <random>
#include <system_error>

#include "platform/files_os.h"

namespace kv::platform {
namespace {

namespace fs = std::filesystem;
using Kind = EntryFacts::Kind;

std::string errno_text(int error) {
    return std::generic_category().message(error);
}

// errno, or `fallback` when the failing call left none.
int last_error(int fallback) {
    return errno != 0 ? errno : fallback;
}

std::string shown(const fs::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

std::string refused(const fs::path& path, std::string_view why) {
    return "Refused to use " + shown(path) + ": " + std::string(why);
}

// Why the rules for the user's own files refuse an entry with these facts
// (its kind aside), or nothing.
std::optional<std::string> distrust(const fs::path& path, const EntryFacts& facts) {
    if (facts.kind == Kind::Link) {
        if (!facts.users_own) {
            return refused(path, "a link made by another user");
        }
        return std::nullopt;
    }
    if (!facts.users_own) {
        return refused(path, "it belongs to another user");
    }
    if (facts.others_may_write) {
        return refused(path, "other users may write to it");
    }
    return std::nullopt;
}

// The user's own file as the rules find it.
struct OwnFile {
    Folder folder;     // the folder that holds it, links followed
    fs::path name;     // its name in that folder
    EntryFacts facts;  // Missing while there is no file yet
};

// Finds the file at `path` under the rules of files.h; `through_link` when
// `path` is what a link led to.
Result<OwnFile, std::string> find_own_file(const fs::path& path, bool through_link = false) {
    const fs::path folder_path = path.has_parent_path() ? path.parent_path() : fs::path(".");
    // A link in place of the folder must be the user's; the folder it leads
    // to is checked below, as opened.
    if (const auto entry = entry_facts(folder_path); entry && entry->kind == Kind::Link) {
        if (auto why = distrust(folder_path, *entry)) {
            return fail(std::move(*why));
        }
    }
    errno = 0;
    std::optional<Folder> folder = Folder::open(folder_path);
    if (!folder) {
        return fail(errno_text(last_error(ENOENT)));
    }
    errno = 0;
    const auto folder_facts = folder->facts();
    if (!folder_facts) {
        return fail(errno_text(last_error(EIO)));
    }
    if (auto why = distrust(folder_path, *folder_facts)) {
        return fail(std::move(*why));
    }

    const fs::path name = path.filename();
    errno = 0;
    const auto facts = folder->entry(name);
    if (!facts) {
        return fail(errno_text(last_error(EIO)));
    }
    switch (facts->kind) {
        case Kind::Missing:
            break;
        case Kind::Regular:
            if (auto why = distrust(path, *facts)) {
                return fail(std::move(*why));
            }
            break;
        case Kind::Link: {
            if (auto why = distrust(path, *facts)) {
                return fail(std::move(*why));
            }
            if (through_link) {
                return fail(refused(path, "not a regular file"));
            }
            errno = 0;
            const auto real = resolve_links(path);
            if (!real) {
                return fail(errno_text(last_error(ENOENT)));
            }
            return find_own_file(*real, true);
        }
        case Kind::Folder:
        case Kind::Other:
            return fail(refused(path, "not a regular file"));
    }
    return OwnFile{std::move(*folder), name, *facts};
}

// The facts of a file just opened, checked again: the entry may have been
// replaced since it was looked at.
std::optional<std::string> distrust_opened(const fs::path& path, const NativeFile& file) {
    errno = 0;
    const auto facts = file.facts();
    if (!facts) {
        return errno_text(last_error(EIO));
    }
    if (facts->kind != Kind::Regular) {
        return refused(path, "not a regular file");
    }
    return distrust(path, *facts);
}

// How many bytes the next read asks for, with `read` of `limit` taken so
// far: up to one byte past the limit, which tells a long file from one that
// fits exactly.
std::size_t next_read_size(std::size_t limit, std::size_t read, std::size_t buffer) {
    const std::size_t left = limit - read;
    return left < buffer ? left + 1 : buffer;
}

std::optional<std::string> read_up_to(NativeFile& file, std::size_t limit) {
    std::string content;
    char buffer[4096];
    for (;;) {
        const std::int64_t count =
            file.read_some(buffer, next_read_size(limit, content.size(), sizeof buffer));
        if (count < 0) {
            return std::nullopt;
        }
        if (count == 0) {
            return content;
        }
        content.append(buffer, static_cast<std::size_t>(count));
        if (content.size() > limit) {
            return std::nullopt;
        }
    }
}

// A file of a new name in `folder`, beside `name`; not open, with errno
// set, when none can be made.
NativeFile create_sibling(const Folder& folder, const fs::path& name, fs::path& created) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = name;
        candidate += ".tmp-" + std::to_string(random() % 1000000000u);
        errno = 0;
        NativeFile file = folder.create_new(candidate);
        if (file.is_open()) {
            created = std::move(candidate);
            return file;
        }
        if (errno != EEXIST) {
            return file;
        }
    }
    return {};
}

// Writes all of `text` to a new file, gives it `permissions` when there are
// any to keep, hands it to the disk and closes it; 0 or the errno of the
// first failure.
int write_new_file(NativeFile file, std::string_view text, std::optional<fs::perms> permissions) {
    errno = 0;
    if (!file.write_at(0, text)) {
        return last_error(EIO);
    }
    if (permissions) {
        file.set_permissions(*permissions);  // as a write in place would keep them
    }
    if (!file.sync()) {
        return last_error(EIO);
    }
    return file.close();
}

// Puts `text` in place of the `old_size` bytes that `file` holds, in an
// order that leaves those bytes as they were when the disk is full or a size
// limit is reached: first the part past the old end, which is cut off again
// if it cannot be written; then over the old bytes, which takes no new space;
// then the end is cut to the new length. 0 or the errno of the failure.
int overwrite(NativeFile& file, std::string_view text, std::uint64_t old_size) {
    errno = 0;
    if (text.size() > old_size) {
        if (!file.write_at(old_size, text.substr(old_size)) || !file.sync()) {
            const int error = last_error(EIO);
            file.truncate(old_size);
            file.sync();
            return error;
        }
    }
    const std::size_t over_old =
        static_cast<std::size_t>(std::min<std::uint64_t>(text.size(), old_size));
    if (!file.write_at(0, text.substr(0, over_old)) || !file.truncate(text.size()) ||
        !file.sync()) {
        return last_error(EIO);
    }
    return 0;
}

// The write in place, for a folder that refuses new files.
Result<void, std::string> write_in_place(const OwnFile& own, const fs::path& path,
                                         std::string_view text) {
    errno = 0;
    NativeFile file = own.folder.open_existing(own.name, true);
    if (!file.is_open()) {
        return fail(errno_text(last_error(EACCES)));
    }
    if (auto why = distrust_opened(path, file)) {
        return fail(std::move(*why));
    }
    const auto facts = file.facts();
    int error = overwrite(file, text, facts ? facts->size : 0);
    if (const int close_error = file.close(); error == 0) {
        error = close_error;
    }
    if (error != 0) {
        return fail(errno_text(error));
    }
    return {};
}

// The folder refuses a new file, for lack of permission rather than for a
// name that is taken or a missing folder.
bool folder_forbids_new_files(int error) {
    return error == EACCES || error == EPERM;
}

}  // namespace

std::optional<std::string> read_whole_file(const fs::path& path, std::size_t limit) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        return std::nullopt;
    }
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, FileCloser> file(open_for_reading(path));
    if (!file) {
        return std::nullopt;
    }
    std::string content;
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, next_read_size(limit, content.size(), sizeof buffer),
                               file.get())) > 0) {
        content.append(buffer, count);
        if (content.size() > limit) {
            return std::nullopt;
        }
    }
    if (std::ferror(file.get()) != 0) {
        return std::nullopt;
    }
    return content;
}

std::optional<std::string> read_own_file(const fs::path& path, std::size_t limit) {
    auto own = find_own_file(path);
    if (!own || own->facts.kind != Kind::Regular) {
        return std::nullopt;
    }
    NativeFile file = own->folder.open_existing(own->name, false);
    if (!file.is_open() || distrust_opened(path, file)) {
        return std::nullopt;
    }
    return read_up_to(file, limit);
}

Result<void, std::string> replace_file(const fs::path& path, std::string_view text) {
    auto own = find_own_file(path);
    if (!own) {
        return fail(std::move(own.error()));
    }
    const bool exists = own->facts.kind == Kind::Regular;
    if (exists && !own->facts.owner_may_write) {
        return fail(errno_text(EACCES));
    }

    fs::path temporary;
    NativeFile file = create_sibling(own->folder, own->name, temporary);
    if (!file.is_open()) {
        const int error = last_error(EEXIST);
        if (!exists || !folder_forbids_new_files(error)) {
            return fail(errno_text(error));
        }
        // A file the user may write in a folder they may not: it is written
        // in place.
        return write_in_place(*own, path, text);
    }
    const auto permissions = exists ? std::optional(own->facts.permissions) : std::nullopt;
    if (const int error = write_new_file(std::move(file), text, permissions); error != 0) {
        own->folder.remove(temporary);
        return fail(errno_text(error));
    }
    errno = 0;
    if (!own->folder.rename(temporary, own->name)) {
        const int error = last_error(EIO);
        own->folder.remove(temporary);
        return fail(errno_text(error));
    }
    return {};
}

}  // namespace kv::platform
