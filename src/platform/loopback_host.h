#pragma once
// Whether a URL's host is this machine's loopback interface, where the core
// listens by default. Requests to such a host never go through a proxy: a
// proxy elsewhere cannot reach this machine's loopback, and one set for the
// whole system would take the local core away.

#include <string_view>

namespace kv::platform {

// `host` as a URL holds it: "localhost" or a name under it ("a.localhost"),
// in any case and with or without a final dot; an IPv4 address 127.x.x.x in
// dotted-decimal; or the IPv6 loopback address ::1 in any of its spellings,
// also as the IPv4-mapped ::ffff:127.x.x.x, with or without the brackets and
// a zone.
bool is_loopback_host(std::string_view host);

}  // namespace kv::platform
