#include "probe/fake_tools.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kv::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kv-probe-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the buffer in place. On failure the test is marked failed but
    // continues, and path_ keeps the unreplaced pattern.
    if (::mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "mkdtemp failed";
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Errors are discarded so the destructor never throws.
    std::filesystem::remove_all(path_, ignored);
}

void write_file(const std::filesystem::path& path, const std::string& contents, bool executable) {
    std::filesystem::create_directories(path.parent_path());
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << contents;
        ASSERT_TRUE(out.good()) << path;
    }
    if (executable) {
        std::filesystem::permissions(path, std::filesystem::perms(0755));
    }
}

// Wraps the text in single quotes and turns each embedded quote into '\'' (close, escaped quote,
// reopen): it's becomes 'it'\''s'.
std::string shell_quote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

FakeTools::FakeTools() : bin_(dir_.path() / "bin"), root_(dir_.path() / "root") {
    std::filesystem::create_directories(bin_);
    std::filesystem::create_directories(root_);
    // Whether PATH existed is kept apart from its value, so an unset PATH is unset again rather
    // than set to empty.
    if (const char* path = std::getenv("PATH")) {
        had_path_ = true;
        saved_path_ = path;
    }
    ::setenv("PATH", bin_.c_str(), 1);
}

FakeTools::~FakeTools() {
    if (had_path_) {
        ::setenv("PATH", saved_path_.c_str(), 1);
    } else {
        ::unsetenv("PATH");
    }
}

// Answers for one program keep the order they were added, and the script is regenerated from all
// of them.
void FakeTools::answer(const std::string& program, Answer answer) {
    for (Tool& tool : tools_) {
        if (tool.program == program) {
            tool.answers.push_back(std::move(answer));
            write_script(program);
            return;
        }
    }
    tools_.push_back({program, {std::move(answer)}});
    write_script(program);
}

void FakeTools::write_script(const std::string& program) {
    // Expects the program to be in tools_ already; answer() ensures this before calling.
    const Tool* tool = nullptr;
    for (const Tool& t : tools_) {
        if (t.program == program) {
            tool = &t;
        }
    }
    std::ostringstream script;
    script << "#!/bin/sh\n";
    // $* joins the arguments with spaces, so the calls log does not show where one argument ends
    // and the next begins.
    script << "printf '%s\\n' \"" << program << " $*\" >> "
           << shell_quote((dir_.path() / "calls").string()) << "\n";
    // Each answer's output goes to out/<program>.<index>. The script tests the answers in order,
    // so the first whose count and exact arguments match wins.
    for (std::size_t i = 0; i < tool->answers.size(); ++i) {
        const Answer& answer = tool->answers[i];
        const auto output = dir_.path() / "out" / (program + "." + std::to_string(i));
        write_file(output, answer.output);
        script << "if [ \"$#\" -eq " << answer.arguments.size() << " ]";
        for (std::size_t a = 0; a < answer.arguments.size(); ++a) {
            script << " && [ \"$" << (a + 1) << "\" = " << shell_quote(answer.arguments[a]) << " ]";
        }
        script << "; then\n  /bin/cat " << shell_quote(output.string()) << "\n";
        // exec replaces the shell with sleep, so the exit line below is not reached before sleep
        // ends.
        if (answer.hang) {
            script << "  exec /bin/sleep 60\n";
        }
        script << "  exit " << answer.exit_code << "\nfi\n";
    }
    // Reached only when no answer matched.
    script << "exit 64\n";
    write_file(bin_ / program, script.str(), true);
}

void FakeTools::script(const std::string& program, const std::string& body) {
    // Unlike answer(), this script does not log to the calls file.
    write_file(bin_ / program, "#!/bin/sh\n" + body + "\n", true);
}

void FakeTools::file(const std::string& relative, const std::string& contents) {
    write_file(root_ / relative, contents);
}

// Gives one line per run of a script made by answer(), or nothing if the calls file does not
// exist.
std::vector<std::string> FakeTools::calls() const {
    std::vector<std::string> lines;
    std::ifstream in(dir_.path() / "calls");
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace kv::test
