#pragma once
// The proxy of the current user's settings, set as Windows Settings sets it
// (WinINet's options of the local network's connection), for one test; the
// earlier settings come back when it ends.

#include <optional>
#include <string>

namespace kv::test {

class UserProxy {
  public:
    // `server` as Windows holds it: "host:port", with no exceptions.
    explicit UserProxy(const std::string& server);
    ~UserProxy();
    UserProxy(const UserProxy&) = delete;
    UserProxy& operator=(const UserProxy&) = delete;

    // Whether the system took the setting.
    bool applied() const { return applied_; }

    struct Settings {
        unsigned long flags = 0;
        std::wstring server;
        std::wstring bypass;
        std::wstring script;
    };

  private:
    std::optional<Settings> saved_;
    bool applied_ = false;
};

}  // namespace kv::test
