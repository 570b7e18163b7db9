#include <stdlib.h>

#include <cstdlib>

#include "support/scoped_env.h"

namespace kv::test {

ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) {
        previous_ = old;
    }
    set(value);
}

ScopedEnv::~ScopedEnv() {
    set(previous_);
}

// _putenv_s changes the C library's copy and the process's environment block,
// which the system's own libraries read; an empty value removes the variable.
void ScopedEnv::set(const std::optional<std::string>& value) const {
    _putenv_s(name_.c_str(), value ? value->c_str() : "");
}

}  // namespace kv::test
