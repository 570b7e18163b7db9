#pragma once
// Frames with no window and no renderer, for tests: a display of a fixed size
// in points, a steady frame time, and the input that the test writes into
// Dear ImGui's io itself.

#include "ui/display_scale.h"
#include "ui/frame_runner.h"

namespace kv::ui {

class HeadlessBackend : public FrameBackend {
  public:
    explicit HeadlessBackend(Extent points) : points_(points) {}

    void attach() override;
    void new_frame(float scale) override;

  private:
    Extent points_;
};

}  // namespace kv::ui
