#pragma once
// A shared library opened while the program runs rather than when it starts:
// the libraries that only some actions need (the HTTP client with its TLS
// stack, the credential store with GLib) cost the start nothing until the
// first action that needs them, and a library that cannot be loaded is an
// error of that action, not a program that cannot start.

#include <initializer_list>
#include <string>

#include "common/result.h"

namespace kv::platform {

class SharedLibrary {
  public:
    // Opens the library by file name (as the dynamic linker searches for it)
    // or path; the error names the file and why it cannot be loaded. A
    // library once opened stays loaded for the life of the process.
    static Result<SharedLibrary, std::string> open(const std::string& file);

    // Fills `function` with the address of the function `name`, or returns
    // an error naming the library and the missing function.
    template <typename Function>
    Result<void, std::string> bind(Function*& function, const char* name) const {
        auto found = address_of(name);
        if (!found) {
            return fail(std::move(found.error()));
        }
        function = reinterpret_cast<Function*>(*found);
        return {};
    }

    const std::string& file() const { return file_; }

  private:
    SharedLibrary(void* handle, std::string file) : handle_(handle), file_(std::move(file)) {}
    Result<void*, std::string> address_of(const char* name) const;

    void* handle_;
    std::string file_;
};

// The first error among the results of a table's binds, or success when each
// function was found.
inline Result<void, std::string> all_bound(std::initializer_list<Result<void, std::string>> bound) {
    for (const auto& one : bound) {
        if (!one) {
            return fail(one.error());
        }
    }
    return {};
}

}  // namespace kv::platform
