#include <dlfcn.h>

#include "platform/shared_library.h"

namespace kv::platform {

Result<SharedLibrary, std::string> SharedLibrary::open(const std::string& file) {
    // Every symbol is bound now, so that a library too old for a function it
    // lacks fails here, as an error, and never later with a call.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        return fail("cannot load " + file + ": " + (why != nullptr ? why : "unknown error"));
    }
    return SharedLibrary(handle, file);
}

Result<void*, std::string> SharedLibrary::address_of(const char* name) const {
    dlerror();  // clears an earlier error
    void* address = dlsym(handle_, name);
    if (address == nullptr) {
        return fail(file_ + " has no function " + name + ": the installed version may be too old");
    }
    return address;
}

}  // namespace kv::platform
