// The program's logger in a real child process whose standard output is a
// pipe, as when the console output is redirected: colour codes unless NO_COLOR
// holds something, on Linux and on Windows (under Wine) alike, and nothing
// below the level "info".
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/process.h"

#ifdef _WIN32
#include <windows.h>
constexpr char kPathSeparator = ';';
// The system's line ending, as a text-mode stream writes it.
constexpr std::string_view kLineEnd = "\r\n";
#else
constexpr char kPathSeparator = ':';
constexpr std::string_view kLineEnd = "\n";
#endif

namespace kv {
namespace {

using namespace std::chrono_literals;

// Sets or removes a variable of this process's environment, which the child inherits.
void set_variable(const char* name, const char* value) {
#ifdef _WIN32
    SetEnvironmentVariableA(name, value);
#else
    if (value == nullptr) {
        unsetenv(name);
    } else {
        setenv(name, value, 1);
    }
#endif
}

// The folder of kv_log_events: beside this test program.
std::string program_folder() {
#ifdef _WIN32
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string folder = self;
    return folder.substr(0, folder.find_last_of('\\'));
#else
    return KV_LOG_EVENTS_DIR;
#endif
}

class Logger : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const char* old = std::getenv("NO_COLOR")) {
            previous_ = old;
        }
        // The program sits in this folder, which goes on the search path
        // (tools are found in its absolute entries only; on Windows the
        // folder's name as Windows spells it).
        std::string path = program_folder();
        if (const char* old_path = std::getenv("PATH")) {
            old_path_ = old_path;
            path += kPathSeparator;
            path += *old_path_;
        }
        set_variable("PATH", path.c_str());
    }
    void TearDown() override {
        set_variable("NO_COLOR", previous_ ? previous_->c_str() : nullptr);
        set_variable("PATH", old_path_ ? old_path_->c_str() : nullptr);
    }

    static std::string run_with(const char* no_color) {
        set_variable("NO_COLOR", no_color);
        auto output = platform::run_tool("kv_log_events", {}, platform::ToolLimits{30s});
        EXPECT_TRUE(output) << "the program did not run";
        return output ? *output : std::string();
    }

  private:
    std::optional<std::string> previous_;
    std::optional<std::string> old_path_;
};

TEST_F(Logger, ColourCodesUnlessNoColorHoldsSomething) {
    const struct {
        const char* no_color;
        bool coloured;
    } cases[] = {{nullptr, true}, {"", true}, {"1", false}, {"0", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.no_color == nullptr ? "NO_COLOR unset"
                                           : std::string("NO_COLOR=") + c.no_color);
        const std::string output = run_with(c.no_color);
        EXPECT_EQ(output.find("\x1b[") != std::string::npos, c.coloured) << output;
        EXPECT_NE(output.find("an info event"), std::string::npos) << output;
        EXPECT_NE(output.find("a warning event"), std::string::npos) << output;
        EXPECT_EQ(output.find("a debug event"), std::string::npos) << output;
    }
}

// A redirected log has one line ending per line, the system's own.
TEST_F(Logger, EachLineEndsOnce) {
    const std::string output = run_with("1");
    std::size_t lines = 0;
    for (std::size_t start = 0; start < output.size();) {
        const std::size_t end = output.find(kLineEnd, start);
        ASSERT_NE(end, std::string::npos) << "the last line has no ending: " << output;
        const std::string_view line(output.data() + start, end - start);
        EXPECT_EQ(line.find_first_of("\r\n"), std::string_view::npos)
            << "a stray line break in \"" << line << '"';
        start = end + kLineEnd.size();
        ++lines;
    }
    EXPECT_EQ(lines, 2u) << output;  // the info and the warning event
}

}  // namespace
}  // namespace kv
