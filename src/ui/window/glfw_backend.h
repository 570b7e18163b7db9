#pragma once
// Frames in a GLFW window drawn with OpenGL 3: Dear ImGui's own GLFW and
// OpenGL 3 backends, installed without their input callbacks (the window
// runner stands in front of them: window_input.h).

#include "ui/frame_runner.h"

struct GLFWwindow;

namespace kv::ui {

class GlfwBackend : public FrameBackend {
  public:
    explicit GlfwBackend(GLFWwindow* window) : window_(window) {}

    void attach() override;
    void detach() override;
    void new_frame(float scale) override;
    void render() override;
    void fonts_rebuilt() override;
    int max_texture_side() const override;

  private:
    GLFWwindow* window_;
    bool attached_ = false;
};

}  // namespace kv::ui
