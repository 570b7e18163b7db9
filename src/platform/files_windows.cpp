// Files on Windows. The rules for the user's own files read no owners or
// access lists here: every entry counts as the user's and as written by
// nobody else, and only the kinds are checked. A symbolic link or a mount
// point counts as a link and is followed; a cloud file (a placeholder that
// a sync client fills in) counts as the file or folder it stands for; any
// other reparse point, and anything that is not a file on a disk, is refused.

// clang-format off
#include <windows.h>
// clang-format on

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/files_os.h"

namespace kv::platform {
namespace {

namespace fs = std::filesystem;

// errno for the last Win32 error, for the callers' shared handling.
void set_errno_from_last_error() {
    // Each Win32 code listed here maps to the nearest errno, and every other code maps to EIO. A
    // bad name counts as missing (ENOENT), and sharing or lock conflicts count as denied access
    // (EACCES).
    switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
            errno = ENOENT;
            break;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            errno = EACCES;
            break;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            errno = EEXIST;
            break;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            errno = ENOSPC;
            break;
        case ERROR_WRITE_PROTECT:
            errno = EROFS;
            break;
        case ERROR_DIRECTORY:
            errno = ENOTDIR;
            break;
        default:
            errno = EIO;
            break;
    }
}

// A cloud file's tag carries flags in bits 12 to 15.
bool is_cloud_tag(DWORD tag) {
    // Because bits 12 to 15 are masked off first, a cloud tag with any of those flags set still
    // matches the base cloud tag.
    return (tag & 0xFFFF0FFFu) == static_cast<DWORD>(IO_REPARSE_TAG_CLOUD);
}

// The order of the checks matters. Links are picked out first, then every other non-cloud reparse
// point is refused. A cloud placeholder therefore falls through and is judged like a plain entry:
// by its folder attribute, or else by GetFileType. A pipe or a device is not a disk file, so it
// becomes Other.
EntryFacts::Kind kind_of(HANDLE handle, const FILE_ATTRIBUTE_TAG_INFO& info) {
    const bool reparse = (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (reparse && (info.ReparseTag == IO_REPARSE_TAG_SYMLINK ||
                    info.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT)) {
        return EntryFacts::Kind::Link;
    }
    if (reparse && !is_cloud_tag(info.ReparseTag)) {
        return EntryFacts::Kind::Other;
    }
    if ((info.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return EntryFacts::Kind::Folder;
    }
    return GetFileType(handle) == FILE_TYPE_DISK ? EntryFacts::Kind::Regular
                                                 : EntryFacts::Kind::Other;
}

std::optional<EntryFacts> facts_of_handle(HANDLE handle) {
    FILE_ATTRIBUTE_TAG_INFO info{};
    // FileAttributeTagInfo returns the attributes and the reparse tag in one query, and kind_of
    // needs both.
    if (GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &info, sizeof info) == FALSE) {
        set_errno_from_last_error();
        return std::nullopt;
    }
    EntryFacts facts;
    facts.kind = kind_of(handle, info);
    // Only the read-only attribute is read. Without it the entry gets every permission bit; with
    // it, the entry gets only owner_read.
    facts.owner_may_write = (info.FileAttributes & FILE_ATTRIBUTE_READONLY) == 0;
    facts.permissions = facts.owner_may_write ? fs::perms::all : fs::perms::owner_read;
    LARGE_INTEGER size{};
    // The size is filled in only for a regular file. If GetFileSizeEx fails, size keeps its
    // default from EntryFacts.
    if (facts.kind == EntryFacts::Kind::Regular && GetFileSizeEx(handle, &size) != FALSE) {
        facts.size = static_cast<std::uint64_t>(size.QuadPart);
    }
    return facts;
}

// Facts of what `path` names; the entry itself when `follow` is false.
// Missing when nothing is there.
std::optional<EntryFacts> facts_at(const fs::path& path, bool follow) {
    // BACKUP_SEMANTICS is what lets CreateFileW open a folder at all. OPEN_REPARSE_POINT opens a
    // link itself rather than its target, and it is used when `follow` is false.
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    // The handle asks only for FILE_READ_ATTRIBUTES and shares everything. That way it conflicts
    // with no other opener and needs no right to read the contents.
    HANDLE handle = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A missing file or path is an answer, not an error: the default EntryFacts is returned,
        // which stands for nothing being there. Any other failure sets errno and returns nullopt.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            return EntryFacts{};
        }
        set_errno_from_last_error();
        return std::nullopt;
    }
    auto facts = facts_of_handle(handle);
    // The handle is closed on both outcomes. Any errno set by facts_of_handle survives
    // CloseHandle.
    CloseHandle(handle);
    return facts;
}

// The descriptor keeps owning the returned handle, so callers must not close it.
HANDLE handle_of(int descriptor) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
}

}  // namespace

// Links are not followed, so a link reports Kind::Link rather than what it points to.
std::optional<EntryFacts> entry_facts(const fs::path& path) {
    return facts_at(path, false);
}

std::optional<fs::path> resolve_links(const fs::path& path) {
    // Without OPEN_REPARSE_POINT, links are followed, so the handle, and the name read from it,
    // belong to the final target.
    HANDLE handle = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        set_errno_from_last_error();
        return std::nullopt;
    }
    std::wstring real(MAX_PATH, L'\0');
    DWORD length = GetFinalPathNameByHandleW(handle, real.data(), static_cast<DWORD>(real.size()),
                                             FILE_NAME_NORMALIZED);
    // When the buffer is too small, the call returns the size it needs, counting the terminating
    // null. For example, a 300-character name first returns 301; the buffer grows to 301 and the
    // second call returns 300.
    if (length >= real.size()) {
        real.resize(length);
        length = GetFinalPathNameByHandleW(handle, real.data(), static_cast<DWORD>(real.size()),
                                           FILE_NAME_NORMALIZED);
    }
    // Zero means failure. A length that is still too large means the name grew between the two
    // calls; that case is also reported as a failure.
    if (length == 0 || length >= real.size()) {
        set_errno_from_last_error();
        CloseHandle(handle);
        return std::nullopt;
    }
    CloseHandle(handle);
    // Drops the terminating null and the unused tail of the buffer.
    real.resize(length);
    return fs::path(real);
}

NativeFile::~NativeFile() {
    if (descriptor_ >= 0) {
        _close(descriptor_);
    }
}

// The descriptor this object already holds is closed first. The source is left at -1 so that
// exactly one object ever closes a descriptor.
NativeFile& NativeFile::operator=(NativeFile&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0) {
            _close(descriptor_);
        }
        descriptor_ = other.descriptor_;
        other.descriptor_ = -1;
    }
    return *this;
}

std::optional<EntryFacts> NativeFile::facts() const {
    return facts_of_handle(handle_of(descriptor_));
}

std::int64_t NativeFile::read_some(char* buffer, std::size_t size) {
    // _read takes an unsigned int, so each call is capped at 65536 bytes. For example, a request
    // for 200000 bytes reads at most 65536, and the caller loops for the rest.
    const unsigned int chunk = size > 65536 ? 65536u : static_cast<unsigned int>(size);
    return _read(descriptor_, buffer, chunk);
}

bool NativeFile::write_at(std::uint64_t offset, std::string_view bytes) {
    if (_lseeki64(descriptor_, static_cast<__int64>(offset), SEEK_SET) < 0) {
        return false;
    }
    while (!bytes.empty()) {
        const unsigned int chunk =
            bytes.size() > 65536 ? 65536u : static_cast<unsigned int>(bytes.size());
        // _write may write fewer bytes than asked, so the loop drops what was written and retries.
        // A count of zero would otherwise loop forever, so it is reported as ENOSPC.
        const int count = _write(descriptor_, bytes.data(), chunk);
        if (count <= 0) {
            if (count == 0) {
                errno = ENOSPC;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

bool NativeFile::truncate(std::uint64_t size) {
    // _chsize_s returns its error code instead of setting errno; copying it into errno lets
    // callers handle it the same way as the other failures.
    const errno_t error = _chsize_s(descriptor_, static_cast<__int64>(size));
    if (error != 0) {
        errno = error;
        return false;
    }
    return true;
}

bool NativeFile::sync() {
    return _commit(descriptor_) == 0;
}

bool NativeFile::set_permissions(fs::perms) {
    // A file that is written has no read-only attribute to keep.
    return true;
}

int NativeFile::close() {
    // The descriptor is cleared before _close runs, so a failed close can never be followed by a
    // second close in the destructor.
    const int descriptor = descriptor_;
    descriptor_ = -1;
    if (descriptor >= 0 && _close(descriptor) != 0) {
        return errno != 0 ? errno : EIO;
    }
    return 0;
}

std::optional<Folder> Folder::open(const fs::path& path) {
    // Links are followed here, so a link to a folder opens as a folder. No handle is kept (-1);
    // every later call goes through the path again.
    const auto facts = facts_at(path, true);
    if (!facts) {
        return std::nullopt;
    }
    if (facts->kind == EntryFacts::Kind::Missing) {
        errno = ENOENT;
        return std::nullopt;
    }
    if (facts->kind != EntryFacts::Kind::Folder) {
        errno = ENOTDIR;
        return std::nullopt;
    }
    return Folder(path, -1);
}

Folder::~Folder() = default;

Folder::Folder(Folder&& other) noexcept
    : path_(std::move(other.path_)), descriptor_(other.descriptor_) {}

std::optional<EntryFacts> Folder::facts() const {
    return facts_at(path_, true);
}

std::optional<EntryFacts> Folder::entry(const fs::path& name) const {
    return facts_at(path_ / name, false);
}

NativeFile Folder::create_new(const fs::path& name) const {
    // _O_EXCL fails when the name already exists. _O_NOINHERIT keeps child processes from
    // inheriting the descriptor. _S_IWRITE leaves the new file without the read-only attribute.
    return NativeFile(_wopen((path_ / name).c_str(),
                             _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                             _S_IREAD | _S_IWRITE));
}

NativeFile Folder::open_existing(const fs::path& name, bool for_writing) const {
    // OPEN_REPARSE_POINT opens a link found at `name` as the link itself, not its target. On
    // failure an empty NativeFile is returned, with errno set.
    HANDLE handle = CreateFileW((path_ / name).c_str(), for_writing ? GENERIC_WRITE : GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        set_errno_from_last_error();
        return {};
    }
    // On success the descriptor takes ownership of the handle. On failure the handle is still this
    // function's, so it is closed here.
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle),
                                           _O_BINARY | (for_writing ? _O_WRONLY : _O_RDONLY));
    if (descriptor < 0) {
        CloseHandle(handle);
        return {};
    }
    return NativeFile(descriptor);
}

bool Folder::rename(const fs::path& from, const fs::path& to) const {
    // MOVEFILE_REPLACE_EXISTING overwrites an existing `to`. WRITE_THROUGH makes the call return
    // only once the move has been flushed to disk.
    if (MoveFileExW((path_ / from).c_str(), (path_ / to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == FALSE) {
        set_errno_from_last_error();
        return false;
    }
    return true;
}

void Folder::remove(const fs::path& name) const {
    // The result is ignored, so a missing name or a failed delete goes unreported.
    DeleteFileW((path_ / name).c_str());
}

std::FILE* open_for_reading(const fs::path& path) {
    // Binary mode ("rb") keeps line endings byte for byte.
    return _wfopen(path.c_str(), L"rb");
}

}  // namespace kv::platform
