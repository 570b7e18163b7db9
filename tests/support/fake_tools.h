#pragma once
// A private search path of small shell scripts standing in for the GPU tools,
// and a private root for the kernel's files. The scripts answer only the
// argument lists they were given and note every call they get.

#include <filesystem>
#include <string>
#include <vector>

#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace kv::test {

// Puts its bin folder alone on PATH while it lives.
class FakeTools {
  public:
    FakeTools();
    FakeTools(const FakeTools&) = delete;
    FakeTools& operator=(const FakeTools&) = delete;

    struct Answer {
        std::vector<std::string> arguments;
        std::string output;
        int exit_code = 0;
        bool hang = false;  // keeps running after writing its output
    };

    // `program` answers `answer.arguments` with the answer's output and exit
    // code; any other argument list exits with 64 and no output.
    void answer(const std::string& program, Answer answer);
    // A script with a body of its own (sh), for tests of the process runner.
    void script(const std::string& program, const std::string& body);
    // A file under the fake root, e.g. "sys/class/drm/card0/device/uevent".
    void file(const std::string& relative, const std::string& contents);

    const std::filesystem::path& root() const { return root_; }
    const std::filesystem::path& bin() const { return bin_; }
    // Every call so far, one "program arg arg" line each.
    std::vector<std::string> calls() const;

  private:
    void write_script(const std::string& program);

    TempDir dir_{"kv-probe"};
    std::filesystem::path bin_;
    std::filesystem::path root_;
    ScopedEnv path_;
    struct Tool {
        std::string program;
        std::vector<Answer> answers;
    };
    std::vector<Tool> tools_;
};

// `text` in single quotes for sh.
std::string shell_quote(const std::string& text);

}  // namespace kv::test
