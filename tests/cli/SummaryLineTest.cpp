// One expected and one received file: exactly the window's summary line.

#include <gtest/gtest.h>

#include "CliRunner.h"

namespace varnock::cli::test {
namespace {

struct PairCase {
  const char* name;
  const char* expected;
  const char* received;
  const char* line;
  const char* err = "";
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

const PairCase kPairs[] = {
    {"OneGarbledLetter", "RYRY\n", "RYTY\n", "Chars: 4     Errs: 1     CER: 0.2500     BER: 0.0559"},
    {"OneDroppedLetter", "ABC", "AC", "Chars: 3     Errs: 1     CER: 0.3333     BER: 0.0779"},
    {"NothingReceived", "ABC", "", "Chars: 3     Errs: 3     CER: 1.0000     BER: 1.0000"},
    // Nothing to count: the line stands, and a warning says why every CER is 0.
    {"NothingExpected", " \r\n | \n", "RYRY", "Chars: 0     Errs: 0     CER: 0.0000     BER: 0.0000",
     "varnock-cli: warning: expected.txt has no character to count (spaces, line ends and shift glyphs do not "
     "count), so every CER is 0\n"},
    // A lost LTRS shift: the figures on the same codes are no error.
    {"FiguresForLetters", "THE QUICK BROWN FOX\r\n", "THE 178:( ?492, FOX\r\n",
     "Chars: 16     Errs: 0     CER: 0.0000     BER: 0.0000"},
    // Noise around and inside the message costs nothing; case and layout do not count.
    {"NoiseAndLayout", "CQ CQ DE DL1ABC\n", "eeT cq cq\n\n  de ZZdl1abc  QQ\n",
     "Chars: 12     Errs: 0     CER: 0.0000     BER: 0.0000"},
};

class PairTest : public testing::TestWithParam<PairCase> {};

TEST_P(PairTest, PrintsExactlyTheSummaryLine) {
  const PairCase& c = GetParam();
  Scratch dir;
  dir.Write("expected.txt", c.expected);
  dir.Write("received.txt", c.received);
  const CliResult r = dir.Run({"expected.txt", "received.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, std::string(c.line) + "\n");
  EXPECT_EQ(r.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(Cli, PairTest, testing::ValuesIn(kPairs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CliStdin, DashReadsStandardInputForEitherFile) {
  Scratch dir;
  dir.Write("expected.txt", "RYRY\n");
  dir.Write("received.txt", "RYTY\n");
  const std::string line = "Chars: 4     Errs: 1     CER: 0.2500     BER: 0.0559\n";

  const CliResult received = dir.Run({"expected.txt", "-"}, "RYTY\n");
  EXPECT_EQ(received.status, 0) << received.err;
  EXPECT_EQ(received.out, line);

  const CliResult expected = dir.Run({"-", "received.txt"}, "RYRY\n");
  EXPECT_EQ(expected.status, 0) << expected.err;
  EXPECT_EQ(expected.out, line);
}

TEST(CliStdin, IsNamedStdinInMessagesAndTables) {
  Scratch dir;
  dir.Write("expected.txt", "RYRY\n");
  dir.Write("received.txt", "RYRY\n");

  const CliResult bad = dir.Run({"expected.txt", "-"}, "RY@RY\n");
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err, "<stdin>:1:3: Character not in Baudot table: 0x40\n");

  const CliResult table = dir.Run({"expected.txt", "received.txt", "-"}, "RYTY\n");
  EXPECT_EQ(table.status, 0) << table.err;
  EXPECT_NE(table.out.find("\n<stdin> "), std::string::npos) << table.out;
}

}  // namespace
}  // namespace varnock::cli::test
