// Linux lists no display adapters here: the GPU probe reads the vendors' tools
// and the kernel's files instead.

#include "platform/display_adapters.h"

namespace kv::platform {

std::vector<DisplayAdapter> display_adapters() {
    return {};
}

std::vector<AdapterMemoryCounter> adapter_dedicated_usage() {
    return {};
}

}  // namespace kv::platform
