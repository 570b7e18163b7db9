// The visual column of display_text_cases.h is what FriBidi's own command-line
// tool (Debian's libfribidi-bin) prints for the logical column.

#include <gtest/gtest.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "ui/display_text_cases.h"

namespace kv {
namespace {

// Splits the output at each newline and drops whatever follows the last one, so the output's final
// line counts only if it ends in a newline. For example, "a\nb\n" gives {"a", "b"}, "a\nb" gives
// {"a"}, and empty text gives no lines.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    for (auto end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

TEST(DisplayTextTable, IsTheVisualOrderThatFribidisToolGives) {
    const test::TempDir dir("kv-bidi");
    std::string input;
    for (const test::BidiCase& c : test::kBidiCases) {
        input.append(c.logical).append("\n");
    }
    test::write_file(dir.path() / "logical.txt", input);

    // popen runs this through the shell, which is why the path is wrapped in single quotes.
    const std::string command =
        "fribidi --nopad --nobreak --clean '" + (dir.path() / "logical.txt").string() + "'";
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[4096];
    // Reads until fread returns 0, at end of output or on a read error.
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        output.append(buffer, n);
    }
    // pclose gives the exit status. A nonzero status fails the test and shows whatever output came
    // back, including when the shell cannot find fribidi.
    ASSERT_EQ(::pclose(pipe), 0) << "fribidi (libfribidi-bin) did not run: " << output;

    const std::vector<std::string> visual = lines_of(output);
    // Output line i is paired with table row i, so the counts must match before the loop indexes
    // both.
    ASSERT_EQ(visual.size(), std::size(test::kBidiCases)) << output;
    for (std::size_t i = 0; i < visual.size(); ++i) {
        EXPECT_EQ(visual[i], test::kBidiCases[i].visual) << test::kBidiCases[i].what;
    }
}

}  // namespace
}  // namespace kv
