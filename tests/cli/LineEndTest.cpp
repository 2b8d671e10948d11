// Every line end a decoder may write gives the line and column an editor shows, in the
// messages, the error list, --diff and --html.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CliRunner.h"

namespace varnock::cli::test {
namespace {

// Runs the command-line tool on small texts whose lines end in each of the conventions listed, and
// expects the same result for all of them. Each test joins its texts with the ending under test,
// writes them to a scratch directory, runs the tool there and compares the message, JSON, diff or
// page with fixed text. An ending of two or three characters therefore has to count as one.
struct LineEnd {
  const char* name;
  const char* chars;
};

void PrintTo(const LineEnd& c, std::ostream* os) { *os << c.name; }

const LineEnd kLineEnds[] = {
    {"Lf", "\n"}, {"CrLf", "\r\n"}, {"Cr", "\r"}, {"LfCr", "\n\r"}, {"CrCrLf", "\r\r\n"},
};

class LineEnds : public testing::TestWithParam<LineEnd> {
 protected:
  // Two lines, each ended by the convention under test.
  std::string TwoLines(const char* first, const char* second) const {
    return std::string(first) + GetParam().chars + second + GetParam().chars;
  }
};

TEST_P(LineEnds, MessageNamesTheLineAndColumnAPersonSees) {
  Scratch dir;
  dir.Write("expected.txt", TwoLines("RYRY", "RYRY"));
  dir.Write("received.txt", TwoLines("RYRY", "RY@Y"));
  const CliResult r = dir.Run({"expected.txt", "received.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "received.txt:2:3: Character not in Baudot table: 0x40\n");
}

TEST_P(LineEnds, ErrorListAgrees) {
  Scratch dir;
  dir.Write("expected.txt", TwoLines("RYRY", "RYRY"));
  dir.Write("received.txt", TwoLines("RYRY", "RYTY"));
  const CliResult r = dir.Run({"--json", "expected.txt", "received.txt"});
  ASSERT_EQ(r.status, 0) << r.err;
  // A copy, not a reference: the parsed document is a temporary that is gone after this statement.
  const auto errors = nlohmann::json::parse(r.out).at("received").at(0).at("errorList");
  ASSERT_EQ(errors.size(), 1u) << errors;
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(errors[0].at("expected"), (nlohmann::json{{"char", "R"}, {"line", 2}, {"column", 3}}));
  EXPECT_EQ(errors[0].at("received"), (nlohmann::json{{"char", "T"}, {"line", 2}, {"column", 3}}));
}

TEST_P(LineEnds, DiffAndPageKeepEachLineBreak) {
  Scratch dir;
  dir.Write("expected.txt", TwoLines("RYRY", "RYRY"));
  dir.Write("received.txt", TwoLines("RYRY", "RYTY") + TwoLines("xx", "zz"));
  const CliResult diff = dir.Run({"--diff", "expected.txt", "received.txt"});
  ASSERT_EQ(diff.status, 0) << diff.err;
  // One line break per line end; the noise lines after the text are spaces inside <...>.
  EXPECT_NE(diff.out.find("\nRYRY\nRY[R>T]Y<xx zz>\n"), std::string::npos) << diff.out;

  const CliResult page = dir.Run({"--html", "report.html", "expected.txt", "received.txt"});
  ASSERT_EQ(page.status, 0) << page.err;
  const std::string html = ReadFile(dir.path() / "report.html");
  EXPECT_NE(html.find("<pre class=\"sent\">RYRY\nRY<span class=\"g\""), std::string::npos) << html;
  EXPECT_NE(html.find("<pre class=\"received\">RYRY\nRY<span class=\"g\""), std::string::npos)
      << html;
  // A browser turns a leftover CR into a line break, so LfCr would show a blank line between the
  // rows.
  EXPECT_EQ(html.find('\r'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cli, LineEnds, testing::ValuesIn(kLineEnds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace varnock::cli::test
