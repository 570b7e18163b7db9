/*
 * Maps a whole disk file read-only, through a file mapping object and one view. The file handle is
 * closed once the mapping object exists, because the object keeps the file open. The destructor
 * unmaps the view and then closes the object.
 */
#include <windows.h>

#include "platform/mapped_file.h"

namespace kv::platform {

std::unique_ptr<MappedFile> MappedFile::open(const std::filesystem::path& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    LARGE_INTEGER size{};
    HANDLE mapping = nullptr;
    // Empty files and handles that are not disk files, such as pipes or devices, are refused
    // before any mapping is made.
    if (GetFileSizeEx(file, &size) != FALSE && size.QuadPart > 0 &&
        GetFileType(file) == FILE_TYPE_DISK) {
        mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    }
    CloseHandle(file);  // the mapping keeps the file open
    if (mapping == nullptr) {
        return nullptr;
    }
    // A length of zero maps the whole file.
    const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    if (view == nullptr) {
        CloseHandle(mapping);
        return nullptr;
    }
    // The mapping handle is kept so that the destructor can close it.
    return std::unique_ptr<MappedFile>(new MappedFile(
        static_cast<const unsigned char*>(view), static_cast<std::size_t>(size.QuadPart), mapping));
}

MappedFile::~MappedFile() {
    UnmapViewOfFile(data_);
    CloseHandle(static_cast<HANDLE>(handle_));
}

}  // namespace kv::platform
