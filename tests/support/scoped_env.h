#pragma once
// An environment variable set (or removed) for one test, and put back as it
// was when the test ends.

#include <optional>
#include <string>

namespace kv::test {

class ScopedEnv {
  public:
    // nullopt removes the variable.
    ScopedEnv(std::string name, const std::optional<std::string>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    // Sets another value (or removes it) for the rest of the scope.
    void set(const std::optional<std::string>& value) const;

  private:
    std::string name_;
    std::optional<std::string> previous_;
};

}  // namespace kv::test
