#pragma once
// The DXGI walk behind display_adapters() on Windows, with the enumeration
// handed in, so that its failures can be met on purpose.

// clang-format off
#include <windows.h>
#include <dxgi.h>
// clang-format on

#include <functional>
#include <vector>

#include "platform/display_adapters.h"

namespace kv::platform {

// Asks for the adapter at `index` as IDXGIFactory1::EnumAdapters1 does: on
// success `*adapter` holds a reference that the caller releases.
using EnumerateAdapter = std::function<HRESULT(UINT index, IDXGIAdapter1** adapter)>;

// The adapters that `enumerate` gives, in its order, up to its first failure:
// DXGI_ERROR_NOT_FOUND past the last adapter, or any other error, after which
// there is no adapter to read and the list ends too. An adapter whose
// description cannot be read is left out.
std::vector<DisplayAdapter> list_adapters(const EnumerateAdapter& enumerate);

}  // namespace kv::platform
