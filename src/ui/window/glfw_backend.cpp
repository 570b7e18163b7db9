#include "ui/window/glfw_backend.h"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>

namespace kv::ui {

void GlfwBackend::attach() {
    ImGui_ImplGlfw_InitForOpenGL(window_, false);
    ImGui_ImplOpenGL3_Init("#version 130");
    // The texture now, not at the first frame, so that the atlas's own copy
    // of the pixels can go (the backend would build the atlas anew from its
    // configuration, without the glyphs drawn into it).
    ImGui_ImplOpenGL3_CreateDeviceObjects();
    ImGui::GetIO().Fonts->ClearTexData();
    attached_ = true;
}

void GlfwBackend::detach() {
    if (!attached_) {
        return;
    }
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    attached_ = false;
}

void GlfwBackend::new_frame(float /*scale*/) {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
}

void GlfwBackend::render() {
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(window_, &width, &height);
    glViewport(0, 0, width, height);
    glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    glfwSwapBuffers(window_);
}

void GlfwBackend::fonts_rebuilt() {
    if (!attached_) {
        return;  // the texture is made when the backend is attached
    }
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
    // Uploaded: the atlas's own copy of the pixels is not needed.
    ImGui::GetIO().Fonts->ClearTexData();
}

int GlfwBackend::max_texture_side() const {
    GLint side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    return side;
}

}  // namespace kv::ui
