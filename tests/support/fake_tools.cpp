/*
 * Fakes command-line tools with generated sh scripts in a private bin folder. answer() adds an
 * argument list to a program and rewrites its whole script. The script logs each call to a shared
 * calls file, then tries the answers in the order they were added; the first exact match prints
 * its output and exits with its code. script() writes a free-form body instead, and calls() reads
 * the log back.
 */
#include "support/fake_tools.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kv::test {

std::string shell_quote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'') {
            // Closes the quote, adds an escaped quote and reopens it, so it's becomes 'it'\''s'.
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

FakeTools::FakeTools()
    : bin_(dir_.path() / "bin"), root_(dir_.path() / "root"), path_("PATH", bin_.string()) {
    std::filesystem::create_directories(bin_);
    std::filesystem::create_directories(root_);
}

// A further answer for a known program joins its earlier ones, and the script is rebuilt from all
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
    const Tool* tool = nullptr;
    for (const Tool& t : tools_) {
        if (t.program == program) {
            tool = &t;
        }
    }
    std::ostringstream script;
    script << "#!/bin/sh\n";
    script << "printf '%s\\n' \"" << program << " $*\" >> "
           << shell_quote((dir_.path() / "calls").string()) << "\n";
    for (std::size_t i = 0; i < tool->answers.size(); ++i) {
        const Answer& answer = tool->answers[i];
        // Outputs live in numbered files, the second answer of tool in tool.1. They are printed
        // with cat, so their bytes need no shell escaping.
        const auto output = dir_.path() / "out" / (program + "." + std::to_string(i));
        write_file(output, answer.output);
        script << "if [ \"$#\" -eq " << answer.arguments.size() << " ]";
        for (std::size_t a = 0; a < answer.arguments.size(); ++a) {
            script << " && [ \"$" << (a + 1) << "\" = " << shell_quote(answer.arguments[a]) << " ]";
        }
        script << "; then\n  /bin/cat " << shell_quote(output.string()) << "\n";
        // exec replaces the shell, so for a hanging answer the exit line below never runs.
        if (answer.hang) {
            script << "  exec /bin/sleep 60\n";
        }
        script << "  exit " << answer.exit_code << "\nfi\n";
    }
    script << "exit 64\n";
    write_file(bin_ / program, script.str(), true);
}

void FakeTools::script(const std::string& program, const std::string& body) {
    write_file(bin_ / program, "#!/bin/sh\n" + body + "\n", true);
}

void FakeTools::file(const std::string& relative, const std::string& contents) {
    write_file(root_ / relative, contents);
}

std::vector<std::string> FakeTools::calls() const {
    std::vector<std::string> lines;
    std::ifstream in(dir_.path() / "calls");
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace kv::test
