// Prints what one rebuild of the font atlas costs after a hub answer full of
// Chinese, Japanese and Korean names: the frame that draws the names asks for
// their characters, and the atlas is built anew with them (the machine's
// faces found, read and rasterised) and uploaded as the window's texture.
// Each round starts from a fresh atlas with the start-up glyphs, as at the
// program's start; the first round also pays for the font configuration's
// first load, as the program does at its first such answer.
//
//   bench_atlas_rebuild [rounds]
//
// Run inside a display (scripts/test-session.sh) to include the texture
// upload through the OpenGL 3 backend; without one the upload is left out.

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "platform/utf8.h"
#include "ui/fonts.h"
#include "ui/ui_state.h"
#include "ui/widgets.h"

namespace {

using kv::bench::median;
using kv::bench::thread_cpu_ms;

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;
constexpr float kFontPixels = 15.0f;  // as the window uses

// Twenty results, as one hub search returns: model names of Chinese,
// Japanese and Korean organisations.
const char* const kHubAnswer[] = {
    "中文大模型/通义千问-7B-对话版",        "清华大学/智谱清言-六十亿参数",
    "北京智源/悟道天鹰-七十亿-指令微调",    "上海人工智能实验室/书生浦语-二代",
    "深度求索/深度求索编程助手-基础版",     "百川智能/百川大模型-十三亿-聊天",
    "零一万物/易大模型-三百四十亿",         "复旦大学/对话语言模型-中文增强",
    "香港科技大学/粤语翻译-小型",           "東京大学/日本語大規模言語モデル",
    "理化学研究所/富岳で学習した言語模型",  "株式会社リンナ/日本語対話モデル-三十六億",
    "京都大学/日本語文章要約-ベース",       "サイバーエージェント/オープン日本語モデル",
    "東北大学/日本語BERT-全単語マスク",     "네이버/하이퍼클로바-한국어-대화",
    "카카오브레인/한국어-생성-모델-코GPT",  "서울대학교/한국어-형태소-분석기",
    "업스테이지/솔라-한국어-지시-미세조정", "엘지AI연구원/엑사원-한국어-추론",
};

long status_kib(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string word;
    long value = 0;
    while (status >> word) {
        if (word == key) {
            status >> value;
            return value;
        }
        status.ignore(1 << 10, '\n');
    }
    return 0;
}

int glyph_count(const kv::ui::FontSet& fonts) {
    int glyphs = 0;
    for (const ImFont* font : {fonts.body, fonts.heading, fonts.masked}) {
        glyphs += font != nullptr ? font->Glyphs.Size : 0;
    }
    return glyphs;
}

// CPU time of this thread, which other programs on the machine disturb less
// than the wall time.
struct Round {
    double rebuild_ms = 0;  // lookups, file reads, rasterising
    double upload_ms = 0;   // the texture made anew through the backend
    double rebuild_cpu_ms = 0;
    double upload_cpu_ms = 0;
    long rss_added_kib = 0;
    long peak_added_kib = 0;
    int glyphs_before = 0;
    int glyphs_after = 0;
    int width = 0, height = 0, width_before = 0, height_before = 0;
};

Round run_round(bool with_gl) {
    Round round;
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1200, 800);
    io.DeltaTime = 1.0f / 60.0f;
    {
        kv::ui::GlyphAtlas glyphs;
        kv::ui::FontSet fonts = glyphs.build(*io.Fonts, kFontPixels);
        kv::ui::UiState ui;  // the widgets note their text with the atlas
        ui.glyphs = &glyphs;
        kv::ui::attach_ui_state(ui);
        if (with_gl) {
            ImGui_ImplOpenGL3_Init("#version 130");
            ImGui_ImplOpenGL3_CreateFontsTexture();
        }
        round.glyphs_before = glyph_count(fonts);
        round.width_before = io.Fonts->TexWidth;
        round.height_before = io.Fonts->TexHeight;

        ImGui::NewFrame();
        ImGui::Begin("results");
        for (const char* name : kHubAnswer) {
            kv::ui::label(name);
        }
        ImGui::End();
        ImGui::Render();

        const long rss_before = status_kib("VmRSS:");
        const long peak_before = status_kib("VmHWM:");
        const double cpu_start = thread_cpu_ms();
        const auto start = Clock::now();
        fonts = glyphs.build(*io.Fonts, kFontPixels);
        const auto built = Clock::now();
        const double cpu_built = thread_cpu_ms();
        if (with_gl) {
            ImGui_ImplOpenGL3_DestroyFontsTexture();
            ImGui_ImplOpenGL3_CreateFontsTexture();
            glFinish();
        }
        const auto uploaded = Clock::now();
        round.rebuild_cpu_ms = cpu_built - cpu_start;
        round.upload_cpu_ms = thread_cpu_ms() - cpu_built;
        round.rebuild_ms = Milliseconds(built - start).count();
        round.upload_ms = Milliseconds(uploaded - built).count();
        round.rss_added_kib = status_kib("VmRSS:") - rss_before;
        round.peak_added_kib = status_kib("VmHWM:") - peak_before;
        round.glyphs_after = glyph_count(fonts);
        round.width = io.Fonts->TexWidth;
        round.height = io.Fonts->TexHeight;
        if (!glyphs.plan().missing.empty()) {
            std::fprintf(stderr, "%zu characters have no face on this machine\n",
                         glyphs.plan().missing.size());
        }
        if (with_gl) {
            ImGui_ImplOpenGL3_Shutdown();
        }
        ImGui::DestroyContext();
    }
    return round;
}

int distinct_characters() {
    std::set<char32_t> seen;
    for (const char* name : kHubAnswer) {
        kv::platform::for_each_code_point(name, [&](char32_t c) {
            if (c >= 0x80) {
                seen.insert(c);
            }
        });
    }
    return static_cast<int>(seen.size());
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;

    GLFWwindow* window = nullptr;
    if (glfwInit() == GLFW_TRUE) {
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        window = glfwCreateWindow(64, 64, "bench", nullptr, nullptr);
        if (window != nullptr) {
            glfwMakeContextCurrent(window);
        }
    }
    const bool with_gl = window != nullptr;

    std::vector<Round> results;
    for (int i = 0; i < rounds; ++i) {
        results.push_back(run_round(with_gl));
    }
    std::vector<double> rebuild;
    std::vector<double> upload;
    std::vector<double> total;
    std::vector<double> rebuild_cpu;
    std::vector<double> upload_cpu;
    for (const Round& r : results) {
        rebuild.push_back(r.rebuild_ms);
        upload.push_back(r.upload_ms);
        total.push_back(r.rebuild_ms + r.upload_ms);
        rebuild_cpu.push_back(r.rebuild_cpu_ms);
        upload_cpu.push_back(r.upload_cpu_ms);
    }
    const Round& first = results.front();
    std::printf("hub answer: %zu names, %d distinct characters beyond ASCII\n",
                std::size(kHubAnswer), distinct_characters());
    std::printf("atlas rebuild: first %.2f ms  median %.2f ms  max %.2f ms  (%d rounds)\n",
                first.rebuild_ms, median(rebuild),
                *std::max_element(rebuild.begin(), rebuild.end()), rounds);
    std::printf("  its CPU time: first %.2f ms  median %.2f ms\n", first.rebuild_cpu_ms,
                median(rebuild_cpu));
    if (with_gl) {
        std::printf("texture upload: first %.2f ms  median %.2f ms   (%s)\n", first.upload_ms,
                    median(upload), reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        std::printf("  its CPU time: first %.2f ms  median %.2f ms\n", first.upload_cpu_ms,
                    median(upload_cpu));
        std::printf("rebuild + upload: first %.2f ms  median %.2f ms\n",
                    first.rebuild_ms + first.upload_ms, median(total));
    } else {
        std::printf("texture upload: not measured (no display)\n");
    }
    std::printf("glyphs %d -> %d, texture %d x %d -> %d x %d\n", first.glyphs_before,
                first.glyphs_after, first.width_before, first.height_before, first.width,
                first.height);
    std::printf("first rebuild added VmRSS %.1f MiB, VmHWM %.1f MiB\n",
                static_cast<double>(first.rss_added_kib) / 1024.0,
                static_cast<double>(first.peak_added_kib) / 1024.0);
    if (window != nullptr) {
        glfwDestroyWindow(window);
    }
    glfwTerminate();
    return 0;
}
