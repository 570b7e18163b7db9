#include "ui/tabs/status_tab.h"

#include <chrono>
#include <string>

#include "common/number_format.h"
#include "ui/widgets.h"

namespace kv::ui {
namespace {

// A bar filled to used / total (none when the total is not above 0), with
// "{used} / {total} MB ({percent}%)" on it; the percentage is not clamped.
void memory_bar(double used, double total) {
    const double ratio = total > 0.0 ? used / total : 0.0;
    progress_bar(static_cast<float>(ratio), format_rounded(used) + " / " + format_rounded(total) +
                                                " MB (" + format_rounded(ratio * 100.0) + "%)");
}

}  // namespace

void draw_status_tab(app::StatusState& state, app::Actions& actions) {
    heading("📊 System Status");
    separator();
    if (button("🔄 Refresh")) {
        actions.refresh_status(state);
    }
    if (state.last_refresh) {
        const float seconds =
            std::chrono::duration<float>(actions.now() - *state.last_refresh).count();
        label("Last refresh: " + format_rounded(seconds) + "s ago");
    }
    if (!state.status) {
        label("Press Refresh to check status");
        return;
    }
    const probe::SystemStatus& status = *state.status;
    separator();
    if (status.gpu_detected) {
        label("GPU: " + status.gpu_name);
        label("  Vendor: " + status.gpu_vendor);
    } else {
        label("GPU: None detected");
    }
    if (status.vram_used_mb && status.vram_total_mb) {
        label("GPU VRAM:");
        memory_bar(*status.vram_used_mb, *status.vram_total_mb);
    } else if (status.vram_total_mb) {
        // The system counts no memory in use for this GPU (Windows without
        // the adapter's counter): the total alone, rather than a false 0.
        label("GPU VRAM: " + format_rounded(*status.vram_total_mb) + " MB (used: unknown)");
    } else {
        label("GPU VRAM: No " + status.gpu_vendor);
    }
    label("System RAM:");
    memory_bar(status.ram_used_mb, status.ram_total_mb);
    separator();
    label("No model loaded");
    label("Core: " + state.core_url);
}

}  // namespace kv::ui
