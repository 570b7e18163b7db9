#pragma once
// How the simulator's listening socket holds its port: alone. The test-server
// library's own options let a second socket bind a port that the first one
// holds (SO_REUSEPORT, or SO_REUSEADDR on Windows), and two simulators on one
// port would then take turns answering from two separate states.

#include <httplib.h>

namespace kv::sim {

// Socket options for httplib::Server::set_socket_options.
void hold_port_alone(socket_t socket);

}  // namespace kv::sim
