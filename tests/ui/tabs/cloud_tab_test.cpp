/*
 * Checks the Cloud tab through the headless harness: the fixed lines it draws, and that its open
 * button hands only the site address to the xdg-open found on PATH. PrivatePath makes a temporary
 * bin folder the whole PATH for the test's lifetime and can put a recording shell script in it;
 * wait_for_file polls for that script's record, and unreaped_children reads /proc to check the
 * launched child was reaped. Every click is followed by a frame equal to the same body, so
 * pressing the button never changes what is drawn.
 */
#include "ui/tabs/cloud_tab.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/ui_harness.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A private folder that stands as the whole search path while the test runs.
class PrivatePath {
  public:
    // Members are built in declaration order, so temp_ exists before path_ points PATH at its bin
    // folder; that folder is only created here, after both.
    PrivatePath() { fs::create_directories(temp_.path() / "bin"); }
    PrivatePath(const PrivatePath&) = delete;
    PrivatePath& operator=(const PrivatePath&) = delete;

    // A fake xdg-open that writes its argument count and arguments, one a
    // line, to `record` (through a rename, so the file appears complete).
    fs::path install_recording_opener() {
        const fs::path record = temp_.path() / "opened";
        const fs::path script = temp_.path() / "bin" / "xdg-open";
        // The script writes the argument count, then each argument, to a .tmp name and moves it
        // into place, so the record appears only when complete and wait_for_file never reads half
        // of it.
        std::ofstream(script) << "#!/bin/sh\n"
                              << "printf '%s\\n' \"$#\" \"$@\" > '" << record.string() << ".tmp'\n"
                              << "/bin/mv '" << record.string() << ".tmp' '" << record.string()
                              << "'\n";
        // owner_all includes execute permission, which the shell needs to run the script as a
        // command.
        fs::permissions(script, fs::perms::owner_all);
        return record;
    }

  private:
    test::TempDir temp_{"kv-cloud"};
    test::ScopedEnv path_{"PATH", (temp_.path() / "bin").string()};
};

// Polls every 20 ms for up to 500 tries, about ten seconds, then reads the whole file; returns
// nullopt if it still cannot be opened.
std::optional<std::string> wait_for_file(const fs::path& path) {
    for (int i = 0; i < 500 && !fs::exists(path); ++i) {
        std::this_thread::sleep_for(20ms);
    }
    std::ifstream in(path);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Children of this process that have not been reaped yet, zombies included.
std::vector<std::string> unreaped_children() {
    std::vector<std::string> children;
    // Each thread lists its own children in its task folder, so every thread's file is read; a
    // zombie stays listed until it is waited for.
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream in(task.path() / "children");
        std::string pid;
        while (in >> pid) {
            children.push_back(pid);
        }
    }
    return children;
}

const std::vector<std::string> kCloudBody = {
    "heading ☁️ Cloud Providers",
    "separator",
    "label Models and adapters are managed on the website:",
    "button ➡ Open korvendale.ai",
    "separator",
    "label Available via korvendale.ai:",
    "row{",
    "label ☁️",
    "label Qwen/Qwen3-Coder-Next",
    "}row",
    "label   Code generation, 128K context",
    "row{",
    "label ☁️",
    "label Qwen/Qwen3-Embedding-0.6B",
    "}row",
    "label   Embeddings, 8K context",
    "row{",
    "label ☁️",
    "label zai-org/GLM-4.7-Flash",
    "}row",
    "label   Chat, 128K context",
    "separator",
    "label Configure providers in Settings → Cloud mode.",
};

TEST(CloudTab, DrawsTheStaticBodyInOrder) {
    app::Actions actions;
    test::UiHarness ui([&] { ui::draw_cloud_tab(actions); });
    EXPECT_EQ(test::describe(ui.frame()), kCloudBody);
}

TEST(CloudTab, OpenButtonHandsExactlyTheSiteAddressToTheBrowserLauncher) {
    PrivatePath path;
    const fs::path record = path.install_recording_opener();
    app::Actions actions;
    test::UiHarness ui([&] { ui::draw_cloud_tab(actions); });

    EXPECT_EQ(test::describe(ui.click("➡ Open korvendale.ai")), kCloudBody);
    // "1" on the first line shows exactly one argument was passed, the address on the second.
    EXPECT_EQ(wait_for_file(record), "1\nhttps://korvendale.ai\n");

    // The launcher is not waited for by the click, but it is reaped.
    for (int i = 0; i < 500 && !unreaped_children().empty(); ++i) {
        std::this_thread::sleep_for(20ms);
    }
    // Polled like the record, since reaping happens after the click returns.
    EXPECT_TRUE(unreaped_children().empty()) << "a finished launcher is left as a zombie";
    EXPECT_EQ(test::describe(ui.frame()), kCloudBody);
}

TEST(CloudTab, NoLauncherOnThePathChangesNothing) {
    // PATH holds only an empty bin folder, so no launcher can be found; the frame stays the same
    // and a second click still works.
    PrivatePath path;  // holds no xdg-open
    app::Actions actions;
    test::UiHarness ui([&] { ui::draw_cloud_tab(actions); });
    EXPECT_EQ(test::describe(ui.click("➡ Open korvendale.ai")), kCloudBody);
    EXPECT_EQ(test::describe(ui.frame()), kCloudBody);
    ui.click("➡ Open korvendale.ai");
    EXPECT_EQ(test::describe(ui.frame()), kCloudBody) << "the button can be pressed again";
}

}  // namespace
}  // namespace kv
