/*
 * Implements FileReader on Windows with one handle that lets others read, write and delete the
 * file. An Identity is taken when the file is opened: size, last write time, volume serial and
 * file index. changed compares that record with the open handle, and then with a file freshly
 * opened at the same path. read_at issues positioned reads, so no file pointer is shared between
 * calls.
 */
#include <windows.h>

#include <filesystem>

#include "platform/file_reader.h"

namespace kv::platform {
namespace {

struct Identity {
    ULONGLONG size = 0;
    FILETIME written{};
    DWORD volume = 0;
    DWORD index_high = 0;
    DWORD index_low = 0;
};

// Fills `out` from the file's information by handle; false when that query fails, and `out` is
// then left as it was.
bool identify(HANDLE file, Identity& out) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(file, &info) == FALSE) {
        return false;
    }
    // The size arrives as two 32-bit halves, for example high 1 and low 0x10, which join to
    // 0x100000010 bytes.
    out.size = (static_cast<ULONGLONG>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    out.written = info.ftLastWriteTime;
    out.volume = info.dwVolumeSerialNumber;
    out.index_high = info.nFileIndexHigh;
    out.index_low = info.nFileIndexLow;
    return true;
}

// Volume serial and both halves of the file index together tell which file it is; size and write
// time tell whether it was modified.
bool same(const Identity& a, const Identity& b) {
    return a.size == b.size && CompareFileTime(&a.written, &b.written) == 0 &&
           a.volume == b.volume && a.index_high == b.index_high && a.index_low == b.index_low;
}

// Others may go on writing, renaming and deleting the file (a font update
// or uninstall is not held up by the program).
HANDLE open_shared(const std::filesystem::path& path) {
    return CreateFileW(path.c_str(), GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

struct FileReader::Handle {
    HANDLE file = INVALID_HANDLE_VALUE;
    std::filesystem::path path;
    Identity opened;
    ~Handle() {
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
        }
    }
};

FileReader::FileReader(std::unique_ptr<Handle> handle, std::uint64_t size)
    : handle_(std::move(handle)), size_(size) {}

FileReader::~FileReader() = default;

std::unique_ptr<FileReader> FileReader::open(const std::filesystem::path& path) {
    auto handle = std::make_unique<Handle>();
    handle->file = open_shared(path);
    // GetFileType must report a disk file, so a pipe or a console device is refused; an empty file
    // is refused as well, as on POSIX.
    if (handle->file == INVALID_HANDLE_VALUE || GetFileType(handle->file) != FILE_TYPE_DISK ||
        !identify(handle->file, handle->opened) || handle->opened.size == 0) {
        return nullptr;
    }
    handle->path = path;
    const std::uint64_t size = handle->opened.size;
    return std::unique_ptr<FileReader>(new FileReader(std::move(handle), size));
}

std::size_t FileReader::read_at(std::uint64_t offset, void* buffer, std::size_t count) const {
    std::size_t done = 0;
    while (done < count) {
        OVERLAPPED at{};
        const std::uint64_t position = offset + done;
        // The 64-bit position is split across the OVERLAPPED offsets, for example 0x100000010
        // gives OffsetHigh 1 and Offset 0x10.
        at.Offset = static_cast<DWORD>(position & 0xFFFFFFFFu);
        at.OffsetHigh = static_cast<DWORD>(position >> 32);
        const std::size_t left = count - done;
        // ReadFile takes a DWORD count, so each call asks for at most 0x40000000 bytes; a count of
        // 0xA0000000, for instance, takes three calls.
        const DWORD chunk = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
        DWORD got = 0;
        // A failed read, or a read of 0 bytes at the end, stops the loop with the bytes gathered
        // so far.
        if (ReadFile(handle_->file, static_cast<char*>(buffer) + done, chunk, &got, &at) == FALSE ||
            got == 0) {
            break;
        }
        done += got;
    }
    return done;
}

bool FileReader::changed() const {
    Identity now;
    // The open handle is checked first: a modification shows up here even when the path still
    // names the same file.
    if (!identify(handle_->file, now) || !same(now, handle_->opened)) {
        return true;
    }
    // A second handle opened on the path shows whether another file now sits under that name. Its
    // shared access does not stand in anyone's way, and it is closed before returning.
    const HANDLE named = open_shared(handle_->path);
    if (named == INVALID_HANDLE_VALUE) {
        return true;
    }
    Identity current;
    const bool ok = identify(named, current);
    CloseHandle(named);
    return !ok || !same(current, handle_->opened);
}

}  // namespace kv::platform
