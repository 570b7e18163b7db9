#include <sys/socket.h>

#include "exclusive_port.h"

namespace kv::sim {

void hold_port_alone(socket_t socket) {
    // SO_REUSEADDR alone: a restart binds at once while the last run's
    // connections wait out TIME_WAIT, yet a port that a listening socket
    // holds stays refused.
    int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
}

}  // namespace kv::sim
