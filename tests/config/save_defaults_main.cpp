// Saves the default settings under the APPDATA it is given and prints the
// outcome: "saved" or the error's display text. The configuration tests start
// it as an unprivileged user, since permission bits do not stop root.
#include <cstdio>

#include "config/app_config.h"

int main() {
    const auto saved = kv::config::AppConfig::save(kv::config::AppConfig{});
    std::fputs(saved ? "saved" : saved.error().display().c_str(), stdout);
    return 0;
}
