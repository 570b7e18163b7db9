/*
 * Implements files_os.h for POSIX. Every entry is reached through stat calls and descriptors. A
 * Folder keeps its descriptor open, and its entries are then reached with the *at calls relative
 * to that descriptor, so later operations stay in the same folder even if its path is replaced.
 * facts_of turns a stat record into EntryFacts: ownership by the effective user, and whether
 * anyone else may write. Group write is excused when the group is the user's private group.
 */
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

#include "platform/files_os.h"

namespace kv::platform {
namespace {

namespace fs = std::filesystem;

// Whether `gid` is the user's private group: the user's primary group, named
// as the user is, with no other member. Systems that give every user such a
// group (Debian's and its derivatives' default) set a umask of 002, so the
// user's own folders are group-writable and still nobody else's to change.
bool private_group_of_user(gid_t gid) {
    // Ownership is judged against the effective user ID, the same ID that facts_of compares st_uid
    // with.
    const uid_t uid = ::geteuid();
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf may report no size limit (-1); a 16384-byte buffer is used then.
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd user{};
    passwd* found_user = nullptr;
    // The group must be the user's primary group; any failure to look the user up also gives
    // false.
    if (::getpwuid_r(uid, &user, buffer.data(), buffer.size(), &found_user) != 0 ||
        found_user == nullptr || user.pw_gid != gid) {
        return false;
    }
    const std::string user_name = user.pw_name;
    size = ::sysconf(_SC_GETGR_R_SIZE_MAX);
    std::vector<char> group_buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    group entry{};
    group* found_group = nullptr;
    int result = 0;
    // getgrgid_r reports ERANGE while the buffer is too small, so the buffer is doubled until the
    // group fits.
    while ((result = ::getgrgid_r(gid, &entry, group_buffer.data(), group_buffer.size(),
                                  &found_group)) == ERANGE) {
        group_buffer.resize(group_buffer.size() * 2);
    }
    if (result != 0 || found_group == nullptr || user_name != entry.gr_name) {
        return false;
    }
    // Any member other than the user rules the group out. A list that is empty, or that names only
    // the user, still counts as private.
    for (char** member = entry.gr_mem; member != nullptr && *member != nullptr; ++member) {
        if (user_name != *member) {
            return false;
        }
    }
    return true;
}

// Whether anyone but the user may change an entry with this mode and group.
bool others_may_write(const struct stat& status) {
    // Write permission for everyone always counts against the entry.
    if ((status.st_mode & S_IWOTH) != 0) {
        return true;
    }
    // Group write counts only when the group is not the user's private group. For example, mode
    // 0775 with a group named after the user, which has no other member, is accepted.
    return (status.st_mode & S_IWGRP) != 0 && !private_group_of_user(status.st_gid);
}

EntryFacts facts_of(const struct stat& status) {
    EntryFacts facts;
    if (S_ISREG(status.st_mode)) {
        facts.kind = EntryFacts::Kind::Regular;
    } else if (S_ISDIR(status.st_mode)) {
        facts.kind = EntryFacts::Kind::Folder;
    } else if (S_ISLNK(status.st_mode)) {
        facts.kind = EntryFacts::Kind::Link;
    } else {
        facts.kind = EntryFacts::Kind::Other;
    }
    // Owner and write rights are read off the entry itself; for an lstat of a link these are the
    // link's own fields.
    facts.users_own = status.st_uid == ::geteuid();
    facts.others_may_write = others_may_write(status);
    facts.owner_may_write = (status.st_mode & S_IWUSR) != 0;
    facts.size = status.st_size > 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
    // The mask keeps the setuid, setgid and sticky bits along with the nine rwx bits, so they
    // carry over when set_permissions copies them onto a new file.
    facts.permissions = static_cast<fs::perms>(status.st_mode & 07777);
    return facts;
}

// Facts from a stat call that returned `result`: Missing for a name that
// is not there, nullopt for any other failure.
std::optional<EntryFacts> facts_or_missing(int result, const struct stat& status) {
    // Must be called right after the stat call, because errno is what distinguishes a missing name
    // from any other failure.
    if (result == 0) {
        return facts_of(status);
    }
    if (errno == ENOENT) {
        // A default EntryFacts is Kind::Missing. Failures other than ENOENT, such as ENOTDIR or
        // EACCES, give nullopt instead.
        return EntryFacts{};
    }
    return std::nullopt;
}

}  // namespace

std::optional<EntryFacts> entry_facts(const fs::path& path) {
    struct stat status {};
    // lstat describes a link itself rather than what it leads to.
    const int result = ::lstat(path.c_str(), &status);
    return facts_or_missing(result, status);
}

std::optional<fs::path> resolve_links(const fs::path& path) {
    std::error_code error;
    fs::path real = fs::canonical(path, error);
    if (error) {
        // The error code is copied into errno because callers read the failure from errno through
        // last_error.
        errno = error.value();
        return std::nullopt;
    }
    return real;
}

NativeFile::~NativeFile() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

// Any descriptor already held is closed before taking over the other's; the self-check keeps `a =
// std::move(a)` from closing the descriptor it keeps.
NativeFile& NativeFile::operator=(NativeFile&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
        descriptor_ = other.descriptor_;
        other.descriptor_ = -1;
    }
    return *this;
}

std::optional<EntryFacts> NativeFile::facts() const {
    struct stat status {};
    if (::fstat(descriptor_, &status) != 0) {
        return std::nullopt;
    }
    return facts_of(status);
}

std::int64_t NativeFile::read_some(char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t count = ::read(descriptor_, buffer, size);
        // A read cut off by a signal is tried again; any other result, including -1, is returned
        // as it is.
        if (count >= 0 || errno != EINTR) {
            return count;
        }
    }
}

// pwrite may write less than asked. For example, if 6 of 10 bytes are written, the offset moves on
// by 6 and the remaining 4 are written next.
bool NativeFile::write_at(std::uint64_t offset, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count =
            ::pwrite(descriptor_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // A write that makes no progress sets EIO and fails, so the loop cannot spin.
        if (count == 0) {
            errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
        offset += static_cast<std::uint64_t>(count);
    }
    return true;
}

bool NativeFile::truncate(std::uint64_t size) {
    return ::ftruncate(descriptor_, static_cast<off_t>(size)) == 0;
}

bool NativeFile::sync() {
    return ::fsync(descriptor_) == 0;
}

bool NativeFile::set_permissions(fs::perms permissions) {
    return ::fchmod(descriptor_, static_cast<mode_t>(permissions) & 07777) == 0;
}

int NativeFile::close() {
    const int descriptor = descriptor_;
    // The descriptor is cleared before close, so the destructor never closes it a second time,
    // even when close fails.
    descriptor_ = -1;
    if (descriptor >= 0 && ::close(descriptor) != 0) {
        return errno != 0 ? errno : EIO;
    }
    return 0;
}

std::optional<Folder> Folder::open(const fs::path& path) {
    // O_DIRECTORY makes the open fail for anything that is not a folder; without O_NOFOLLOW, a
    // link to a folder is followed.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        return std::nullopt;
    }
    return Folder(path, descriptor);
}

Folder::~Folder() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

Folder::Folder(Folder&& other) noexcept
    : path_(std::move(other.path_)), descriptor_(other.descriptor_) {
    // The moved-from Folder gives up its descriptor, so only one of the two closes it.
    other.descriptor_ = -1;
}

std::optional<EntryFacts> Folder::facts() const {
    struct stat status {};
    if (::fstat(descriptor_, &status) != 0) {
        return std::nullopt;
    }
    return facts_of(status);
}

std::optional<EntryFacts> Folder::entry(const fs::path& name) const {
    struct stat status {};
    // The name is looked up inside the opened folder descriptor, and a link is described as
    // itself.
    const int result = ::fstatat(descriptor_, name.c_str(), &status, AT_SYMLINK_NOFOLLOW);
    return facts_or_missing(result, status);
}

NativeFile Folder::create_new(const fs::path& name) const {
    // O_EXCL makes a taken name fail with EEXIST, which create_sibling in files.cpp retries with
    // another name; O_NOFOLLOW refuses a link. Mode 0644 is further reduced by the umask.
    return NativeFile(::openat(descriptor_, name.c_str(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
}

// O_NOFOLLOW makes the open fail when `name` is a link, and O_NOCTTY keeps a terminal from
// becoming the controlling terminal.
NativeFile Folder::open_existing(const fs::path& name, bool for_writing) const {
    // Not held up by a pipe or a device put there: what was opened is looked
    // at before anything is read or written.
    return NativeFile(::openat(
        descriptor_, name.c_str(),
        (for_writing ? O_WRONLY : O_RDONLY) | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
}

bool Folder::rename(const fs::path& from, const fs::path& to) const {
    // Both names are relative to the same folder descriptor, so renameat swaps the entry in one
    // step: a reader sees either the old file or the new one.
    return ::renameat(descriptor_, from.c_str(), descriptor_, to.c_str()) == 0;
}

// Flags of 0 remove a file, not a folder. Failure is ignored, because a temporary file may already
// be gone.
void Folder::remove(const fs::path& name) const {
    ::unlinkat(descriptor_, name.c_str(), 0);
}

std::FILE* open_for_reading(const fs::path& path) {
    // Unlike Folder, this opens by path and follows links; mode "rb" reads the bytes unchanged.
    return std::fopen(path.c_str(), "rb");
}

}  // namespace kv::platform
