#pragma once

#include "app/training_monitor.h"
#include "common/clock.h"

namespace kv::ui {

// The Fine-tune tab's run monitor: the core's run as the last status read
// found it, the loss chart of the run and the core's log. Drawn only once a
// read has succeeded.
void draw_run_monitor_section(const app::TrainingMonitor& monitor, Instant now);

}  // namespace kv::ui
