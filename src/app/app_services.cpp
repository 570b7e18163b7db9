#include "app/app_services.h"

#include "app/status_actions.h"

namespace kv {

AppServices AppServices::system() {
    AppServices services;
    services.refresh_status = [](StatusState& state) { kv::refresh_status(state); };
    return services;
}

}  // namespace kv
