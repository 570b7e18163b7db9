// Display adapters through DXGI; the video memory in use from the performance
// counters of the "GPU Adapter Memory" object, which count every process.

#include <windows.h>
// windows.h first: the DXGI and PDH headers build on its types.
#include <dxgi.h>
#include <pdh.h>
#include <pdhmsg.h>

#include <cstddef>
#include <cwchar>
#include <vector>

#include "platform/display_adapters.h"
#include "platform/display_adapters_dxgi.h"
#include "platform/utf16.h"

namespace kv::platform {
namespace {

// Owns one COM reference and releases it once on destruction; copying is deleted so no second
// Release happens. out() and out_void() give the address of the pointer for calls that fill it,
// and they overwrite it without Release, so they are meant for an empty ComPtr.
template <typename Interface>
class ComPtr {
  public:
    ComPtr() = default;
    ~ComPtr() {
        if (pointer_ != nullptr) {
            pointer_->Release();
        }
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;

    Interface* get() const { return pointer_; }
    Interface* operator->() const { return pointer_; }
    Interface** out() { return &pointer_; }
    void** out_void() { return reinterpret_cast<void**>(&pointer_); }

  private:
    Interface* pointer_ = nullptr;
};

// Opens a PDH query for live data on construction and closes it on destruction; a failed open
// leaves get() null, which callers test before use.
class PdhQuery {
  public:
    PdhQuery() {
        if (PdhOpenQueryW(nullptr, 0, &query_) != ERROR_SUCCESS) {
            query_ = nullptr;
        }
    }
    ~PdhQuery() {
        if (query_ != nullptr) {
            PdhCloseQuery(query_);
        }
    }
    PdhQuery(const PdhQuery&) = delete;
    PdhQuery& operator=(const PdhQuery&) = delete;

    PDH_HQUERY get() const { return query_; }

  private:
    PDH_HQUERY query_ = nullptr;
};

}  // namespace

std::vector<DisplayAdapter> list_adapters(const EnumerateAdapter& enumerate) {
    std::vector<DisplayAdapter> adapters;
    for (UINT index = 0;; ++index) {
        // Declared inside the loop so each adapter's reference is released at the end of its pass,
        // including when GetDesc1 fails and the pass continues.
        ComPtr<IDXGIAdapter1> adapter;
        // A success that leaves the adapter null also ends the list.
        if (FAILED(enumerate(index, adapter.out())) || adapter.get() == nullptr) {
            break;
        }
        DXGI_ADAPTER_DESC1 description{};
        if (FAILED(adapter->GetDesc1(&description))) {
            continue;
        }
        adapters.push_back(DisplayAdapter{
            to_utf8(std::wstring_view(
                description.Description,
                wcsnlen(description.Description, std::size(description.Description)))),
            description.VendorId,
            description.DedicatedVideoMemory,
            (description.Flags & DXGI_ADAPTER_FLAG_SOFTWARE) != 0,
            AdapterLuid{description.AdapterLuid.LowPart, description.AdapterLuid.HighPart},
        });
    }
    return adapters;
}

std::vector<DisplayAdapter> display_adapters() {
    ComPtr<IDXGIFactory1> factory;
    if (FAILED(CreateDXGIFactory1(__uuidof(IDXGIFactory1), factory.out_void()))) {
        return {};
    }
    // The lambda holds the factory by reference; it is only called inside list_adapters, while the
    // factory still lives.
    return list_adapters([&factory](UINT index, IDXGIAdapter1** adapter) {
        return factory->EnumAdapters1(index, adapter);
    });
}

std::vector<AdapterMemoryCounter> adapter_dedicated_usage() {
    std::vector<AdapterMemoryCounter> counters;
    PdhQuery query;
    if (query.get() == nullptr) {
        return counters;
    }
    // The English path works whatever the language of the system.
    PDH_HCOUNTER counter = nullptr;
    if (PdhAddEnglishCounterW(query.get(), L"\\GPU Adapter Memory(*)\\Dedicated Usage", 0,
                              &counter) != ERROR_SUCCESS) {
        return counters;
    }
    // A raw figure: one sample gives the value.
    if (PdhCollectQueryData(query.get()) != ERROR_SUCCESS) {
        return counters;
    }
    DWORD buffer_bytes = 0;
    DWORD item_count = 0;
    // The first call, with no buffer, only reports the size needed and is expected to return
    // PDH_MORE_DATA; any other status ends with an empty list.
    if (PdhGetFormattedCounterArrayW(counter, PDH_FMT_LARGE, &buffer_bytes, &item_count, nullptr) !=
        static_cast<PDH_STATUS>(PDH_MORE_DATA)) {
        return counters;
    }
    // The buffer holds the items and the instance-name strings their szName fields point into, so
    // it must outlive the loop below.
    std::vector<std::byte> buffer(buffer_bytes);
    auto* items = reinterpret_cast<PDH_FMT_COUNTERVALUE_ITEM_W*>(buffer.data());
    if (PdhGetFormattedCounterArrayW(counter, PDH_FMT_LARGE, &buffer_bytes, &item_count, items) !=
        ERROR_SUCCESS) {
        return counters;
    }
    for (DWORD i = 0; i < item_count; ++i) {
        const PDH_FMT_COUNTERVALUE& value = items[i].FmtValue;
        if (value.CStatus != PDH_CSTATUS_VALID_DATA && value.CStatus != PDH_CSTATUS_NEW_DATA) {
            continue;
        }
        // A negative figure is skipped instead of cast: -1 would become 18446744073709551615
        // bytes.
        if (value.largeValue < 0 || items[i].szName == nullptr) {
            continue;
        }
        counters.push_back(AdapterMemoryCounter{to_utf8(items[i].szName),
                                                static_cast<std::uint64_t>(value.largeValue)});
    }
    return counters;
}

}  // namespace kv::platform
