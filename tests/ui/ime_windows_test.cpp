// The input method follows the focused text field: Dear ImGui hands the
// caret's position to the window's input context (IMM), where a Chinese,
// Japanese or Korean input method opens its composition and candidate
// windows. A real GLFW window under Wine, frames without a renderer, and the
// position read back with ImmGetCompositionWindow from the window's own
// input context.

// clang-format off
#include <windows.h>
#include <imm.h>
// clang-format on

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_WIN32
#include <GLFW/glfw3native.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_impl_glfw.h>

#include <array>
#include <string>

namespace kv {
namespace {

struct Field {
    ImVec2 min;
    ImVec2 max;
};

class ImeWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(glfwInit(), GLFW_TRUE);
        glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);  // nothing is drawn
        window_ = glfwCreateWindow(640, 480, "IME test", nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        ImGui_ImplGlfw_InitForOther(window_, false);
    }
    void TearDown() override {
        if (ImGui::GetCurrentContext() != nullptr) {
            ImGui_ImplGlfw_Shutdown();
            ImGui::DestroyContext();
        }
        if (window_ != nullptr) {
            glfwDestroyWindow(window_);
        }
        glfwTerminate();
    }

    // A few frames of two text fields, one above the other, with the
    // keyboard sent to field `focus`; the fields' rectangles in the window.
    std::array<Field, 2> frames_with_focus_on(int focus) {
        std::array<Field, 2> fields{};
        for (int frame = 0; frame < 3; ++frame) {
            glfwPollEvents();
            ImGui_ImplGlfw_NewFrame();
            ImGui::NewFrame();
            ImGui::SetNextWindowPos(ImVec2(40, 30));
            ImGui::SetNextWindowSize(ImVec2(500, 300));
            ImGui::Begin("fields");
            for (int i = 0; i < 2; ++i) {
                if (frame == 0 && i == focus) {
                    ImGui::SetKeyboardFocusHere();
                }
                ImGui::PushID(i);
                ImGui::InputText("##text", texts_[i].data(), texts_[i].size());
                ImGui::PopID();
                fields[i] = {ImGui::GetItemRectMin(), ImGui::GetItemRectMax()};
                ImGui::Dummy(ImVec2(0, 80));
            }
            ImGui::End();
            ImGui::Render();
        }
        return fields;
    }

    // Where the window's input context places the composition window.
    POINT composition_position() const {
        const HWND hwnd = glfwGetWin32Window(window_);
        const HIMC context = ImmGetContext(hwnd);
        EXPECT_NE(context, nullptr) << "the window has no input context";
        COMPOSITIONFORM form{};
        EXPECT_TRUE(ImmGetCompositionWindow(context, &form))
            << "nothing has placed the composition window";
        EXPECT_EQ(form.dwStyle, DWORD{CFS_FORCE_POSITION});
        ImmReleaseContext(hwnd, context);
        return form.ptCurrentPos;
    }

    GLFWwindow* window_ = nullptr;
    std::array<std::array<char, 64>, 2> texts_{{{"first field"}, {"漢字 second"}}};
};

// The caret sits inside the field, at the end of its text or before it; the
// point handed over is the caret's top, one pixel to its left.
void expect_inside(POINT point, const Field& field) {
    EXPECT_GE(point.x, static_cast<LONG>(field.min.x) - 1);
    EXPECT_LE(point.x, static_cast<LONG>(field.max.x));
    EXPECT_GE(point.y, static_cast<LONG>(field.min.y));
    EXPECT_LE(point.y, static_cast<LONG>(field.max.y));
}

TEST_F(ImeWindow, CompositionWindowFollowsTheFocusedField) {
    const std::array<Field, 2> fields = frames_with_focus_on(1);
    ASSERT_GT(fields[1].min.y, fields[0].max.y);
    const POINT lower = composition_position();
    expect_inside(lower, fields[1]);

    frames_with_focus_on(0);
    const POINT upper = composition_position();
    expect_inside(upper, fields[0]);
    EXPECT_LT(upper.y, lower.y);
}

}  // namespace
}  // namespace kv
