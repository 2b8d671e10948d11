// --diff: the expected text with each received file's errors marked, then the usual output.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <regex>

#include "CliRunner.h"

namespace varnock::cli::test {
namespace {

// The marked text of a one-file --diff run: what lies between the header line and the
// empty line before the summary line.
std::string MarkedText(const CliResult& r) {
  // Without any line end, find returns npos and adding 1 wraps to 0, which the check below takes
  // as "no header".
  const std::size_t start = r.out.find('\n') + 1;
  const std::size_t end = r.out.rfind("\n\nChars: ");
  // With nothing marked, the header's own line end is the first of the two matched by rfind. If it
  // is at 70, `start` is 71 and `end` is 70, so end + 1 equals start and the result is empty, not
  // a failure.
  if (start == 0 || end == std::string::npos || end + 1 < start)
    return "(no marked text in)\n" + r.out;
  // The extra 1 keeps the line end that closes the marked text.
  return r.out.substr(start, end + 1 - start);
}

struct MarkCase {
  // Becomes part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  const char* expected;
  const char* received;
  // [Y>T] is a garbled character, {..} a missed run, <..> an extra run and ~..~ a run printed in
  // the wrong shift.
  const char* marked;
};

void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.name; }

// Each row gives name, expected text, received text and marked result. In "AB CD EF" against
// "AEF", the letters B, C and D are missed and form one run, {B CD}, while the space before EF
// stays outside it. The result ends with a line end even where the expected text has none, except
// when both texts are empty.
const MarkCase kMarkCases[] = {
    {"Identical", "RYRY\nRYRY\n", "RYRY\nRYRY\n", "RYRY\nRYRY\n"},
    {"Garbled", "RYRY", "RTRY", "R[Y>T]RY\n"},
    // R arrived as the code of T, printed in figures.
    {"GarbledShowsWhatWasPrinted", "RYRY", "RY5Y", "RY[R>5]Y\n"},
    {"MissedRunGoesOnAcrossSpaces", "AB CD EF", "AEF", "A{B CD} EF\n"},
    {"MissedRunStopsAtALineEnd", "AB\nCD", "AD", "A{B}\n{C}D\n"},
    {"NothingReceived", "AB", "", "{AB}\n"},
    {"NothingSent", "", "AB", "<AB>\n"},
    {"NothingAtAll", "", "", ""},
    {"ExtraWherePrinted", "ABC", "AXYZBC", "A<XYZ>BC\n"},
    {"GarbledThenExtra", "ABC", "AXYC", "A[B>X]<Y>C\n"},
    // Noise lines before the text: their line ends become spaces, CR is dropped.
    {"NoiseBeforeTheText", "AB\r\nCD\r\n", "xx\r\nyy AB\r\nCD\r\n", "<xx yy>AB\nCD\n"},
    {"ExtraAtTheEnd", "AB", "ABzz", "AB<zz>\n"},
    {"WrongShiftRunAcrossSpaces", "QWE RTY.", "123 456.", "~QWE RTY~.\n"},
    // J and the apostrophe share code 5: no error, but a letter printed as a figure.
    {"JPrintedAsApostrophe", "JUST", "'UST", "~J~UST\n"},
    {"CharactersAsTyped", "the fox", "thx fix", "th[e>x] f[o>i]x\n"},
    {"DroppedGlyphsStay", "A|B_C", "ABC", "A|B_C\n"},
    // UTF-8 in, UTF-8 out: the shift glyphs and the slashed zero.
    {"Utf8", "\xC2\xAB" "AB\xC2\xBB \xC3\x98", "AB 0", "\xC2\xAB" "AB\xC2\xBB \xC3\x98\n"},
};

class DiffMarks : public testing::TestWithParam<MarkCase> {};

TEST_P(DiffMarks, MarkTheExpectedText) {
  const MarkCase& c = GetParam();
  Scratch dir;
  dir.Write("expected.txt", c.expected);
  dir.Write("received.txt", c.received);
  const CliResult r = dir.Run({"--diff", "expected.txt", "received.txt"});
  // Errors in the received text leave the status at 0, so anything else means that the run itself
  // failed.
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(MarkedText(r), c.marked) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Cli, DiffMarks, testing::ValuesIn(kMarkCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CliDiff, OneSectionPerScoredFileThenTheUsualOutput) {
  Scratch dir;
  dir.Write("expected.txt", "RYRY THE FOX\n");
  // T for Y is the garbled character and the O lacking in FX the missed one, which makes the 2
  // errors in the header.
  dir.Write("a.txt", "RTRY THE FX\n");
  dir.Write("bad.txt", "RY@RY\n");
  // 5, # and 3 are T, H and E printed as figures: 3 in the wrong shift but no error. The two
  // letters of the noise line count as extra.
  dir.Write("c.txt", "ee\nRYRY 5#3 FOX\n");
  const std::vector<std::string> files = {"expected.txt", "a.txt", "bad.txt", "c.txt"};
  std::vector<std::string> args = {"--diff"};
  args.insert(args.end(), files.begin(), files.end());

  const CliResult r = dir.Run(args);
  // The file that cannot be encoded gets no section, yet the files before and after it are still
  // marked.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "bad.txt:1:3: Character not in Baudot table: 0x40\n");
  const std::string sections =
      "--- a.txt: 2 errors (1 garbled, 1 missed), 0 extra, 0 in the wrong shift\n"
      "R[Y>T]RY THE F{O}X\n"
      "\n"
      "--- c.txt: 0 errors (0 garbled, 0 missed), 2 extra, 3 in the wrong shift\n"
      "<ee>RYRY ~THE~ FOX\n"
      "\n";
  // Must stop the test on a mismatch: substr below throws if the output is shorter than
  // `sections`.
  ASSERT_EQ(r.out.substr(0, sections.size()), sections) << r.out;
  // What follows is exactly the output without --diff.
  const CliResult plain = dir.Run(files);
  EXPECT_EQ(r.out.substr(sections.size()), plain.out);
  EXPECT_EQ(r.err, plain.err);
}

TEST(CliDiff, NamesStandardInputAndStaysSilentWithoutExpectedCodes) {
  Scratch dir;
  dir.Write("expected.txt", "RYRY\n");
  dir.Write("bad.txt", "R@\n");
  // One missing Y also checks the singular "1 error" in the header.
  const CliResult fromStdin = dir.Run({"--diff", "expected.txt", "-"}, "RYR\n");
  EXPECT_EQ(fromStdin.status, 0);
  EXPECT_EQ(fromStdin.out.substr(0, fromStdin.out.find('\n')),
            "--- <stdin>: 1 error (0 garbled, 1 missed), 0 extra, 0 in the wrong shift");

  const CliResult badExpected = dir.Run({"--diff", "bad.txt", "expected.txt"});
  EXPECT_EQ(badExpected.status, 1);
  // Without codes for the expected text there is nothing to compare with, so not even a header may
  // appear.
  EXPECT_EQ(badExpected.out, "");
}

// Removes ANSI SGR sequences.
std::string Uncoloured(const std::string& s) {
  return std::regex_replace(s, std::regex("\x1b\\[[0-9;]*m"), "");
}

TEST(CliDiff, ColourFormUsesColoursInsteadOfBrackets) {
  Scratch dir;
  dir.Write("expected.txt", "QWE RYRY AB");
  dir.Write("received.txt", "123 RTRY zz A");
  const CliResult plain = dir.Run({"--diff", "expected.txt", "received.txt"});
  EXPECT_EQ(MarkedText(plain), "~QWE~ R[Y>T]RY<zz> A{B}\n");

  // Colour has to be forced, as standard output is a file here and the run above shows that this
  // gives brackets.
  const CliResult colour = dir.Run({"--diff", "--color", "always", "expected.txt", "received.txt"});
  ASSERT_EQ(colour.status, 0) << colour.err;
  // 4;36 replaces the ~ marks, 9;31 and 30;43 show the expected and the printed character of a
  // garbled pair, 90 the extra run and 97;41 the missed one. Each piece ends with a reset, so no
  // colour runs into unmarked text.
  EXPECT_EQ(MarkedText(colour),
            "\x1b[4;36mQWE\x1b[0m R\x1b[9;31mY\x1b[0m\x1b[30;43mT\x1b[0mRY\x1b[90mzz\x1b[0m "
            "A\x1b[97;41mB\x1b[0m\n");
  // The header reads the same with its colours taken away, the summary line has none.
  const std::string header = colour.out.substr(0, colour.out.find('\n'));
  // Proves that the header had colours at all; without this the next check would also pass on a
  // plain header.
  EXPECT_NE(header, Uncoloured(header));
  EXPECT_EQ(Uncoloured(header), plain.out.substr(0, plain.out.find('\n')));
  EXPECT_EQ(colour.out.substr(colour.out.rfind("Chars: ")),
            plain.out.substr(plain.out.rfind("Chars: ")));

  const CliResult never = dir.Run({"--diff", "--color=never", "expected.txt", "received.txt"});
  EXPECT_EQ(never.out, plain.out);
}

// Runs the tool on a pseudo-terminal through script(1) and tells whether it coloured.
bool ColoursOnTerminal(const Scratch& dir, const std::string& env, const std::string& option) {
  // The shell starts in the test's own directory, hence the cd. `env` stands before script, so the
  // tool inherits those settings from it. The recording goes to /dev/null, and what the terminal
  // shows is read from script's standard output.
  const std::string command = "cd '" + dir.path().string() + "' && " + env +
                              " script -qec \"'" VARNOCK_CLI_PATH "' --diff " + option +
                              " expected.txt received.txt\" /dev/null";
  // The deleter runs pclose on the throwing path as well.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) throw std::runtime_error("cannot run script(1)");
  std::string out;
  std::array<char, 4096> buffer;
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0;)
    out.append(buffer.data(), n);
  // A run that failed would hold no colour codes and pass for an uncoloured one, so the summary
  // line is required first.
  if (out.find("Chars: ") == std::string::npos) throw std::runtime_error("no output: " + out);
  return out.find("\x1b[") != std::string::npos;
}

TEST(CliDiff, ColoursOnATerminalUnlessTheEnvironmentSaysNo) {
  if (std::system("command -v script >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "script(1) is not installed";
  Scratch dir;
  dir.Write("expected.txt", "RYRY");
  dir.Write("received.txt", "RTRY");
  // The option wins over NO_COLOR, and NO_COLOR or a dumb terminal wins over the default. `env -u`
  // removes a NO_COLOR that the caller of the tests may have set.
  const struct {
    const char* env;
    const char* option;
    bool colour;
  } cases[] = {
      {"env -u NO_COLOR TERM=xterm", "", true},
      {"env -u NO_COLOR TERM=xterm", "--color never", false},
      {"NO_COLOR=1 TERM=xterm", "", false},
      {"NO_COLOR=1 TERM=xterm", "--color always", true},
      {"env -u NO_COLOR TERM=dumb", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.env) + " " + c.option);
    EXPECT_EQ(ColoursOnTerminal(dir, c.env, c.option), c.colour);
  }
}

}  // namespace
}  // namespace varnock::cli::test
