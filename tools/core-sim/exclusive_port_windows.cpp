#include <winsock2.h>

#include "exclusive_port.h"

namespace kv::sim {

void hold_port_alone(socket_t socket) {
    // Windows lets a socket with SO_REUSEADDR take over a port in use unless
    // the holder asked for it exclusively.
    BOOL yes = TRUE;
    setsockopt(socket, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes),
               sizeof(yes));
}

}  // namespace kv::sim
