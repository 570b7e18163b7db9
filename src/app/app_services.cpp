/*
 * Builds the program's default services. Each factory captures what its calls share, so copies of
 * the returned std::function share it too.
 */
#include "app/app_services.h"

#include <memory>

#include "platform/browser.h"
#include "platform/notifications.h"
#include "probe/system_snapshot.h"

namespace kv::app {

CoreClientFactory core_client_factory(core::CoreTimeouts timeouts) {
    // `timeouts` is captured by value. Each call makes a new client for the given URL.
    return [timeouts](const std::string& base_url) { return core::CoreClient(base_url, timeouts); };
}

StatusProbe machine_status_probe(probe::ToolBudget budget) {
    // The shared_ptr makes every copy of the probe use the same ToolRunner. The snapshot is taken
    // for the root path "/".
    return [tools = std::make_shared<probe::ToolRunner>(budget)] {
        return probe::take_system_status("/", *tools);
    };
}

Notify desktop_notifications(void* native_window) {
    // One notifier is shared by all copies, and each call passes the window captured here.
    return [notifier = std::make_shared<platform::DesktopNotifier>(), native_window](
               const std::string& title, const std::string& body) {
        notifier->notify({title, body}, native_window);
    };
}

AppServices::AppServices() : open_in_browser(&platform::open_in_browser) {}

}  // namespace kv::app
