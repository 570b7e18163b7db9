#include "app/app_services.h"

namespace kv {

AppServices AppServices::system() {
    AppServices services;
    // The status probe is wired in here once it exists.
    return services;
}

}  // namespace kv
