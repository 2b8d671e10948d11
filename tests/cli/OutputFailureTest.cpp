// A failed write to standard output is a failure, said on standard error with status 2;
// a reader that stops early ends the tool quietly.

#include <gtest/gtest.h>

#include <csignal>

#include "CliRunner.h"

namespace varnock::cli::test {
namespace {

struct FailCase {
  const char* name;
  std::vector<std::string> args;
};

void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

const FailCase kOutputs[] = {
    {"SummaryLine", {"expected.txt", "a.txt"}},
    {"Table", {"expected.txt", "a.txt", "b.txt"}},
    {"Json", {"--json", "expected.txt", "a.txt"}},
    {"Diff", {"--diff", "expected.txt", "a.txt"}},
    // The status that --max-cer would give must not hide the failure either.
    {"AboveMaxCer", {"--max-cer", "0.01", "expected.txt", "b.txt"}},
};

class OutputFailure : public testing::TestWithParam<FailCase> {
 protected:
  void SetUp() override {
    dir.Write("expected.txt", "RYRY THE QUICK BROWN FOX\n");
    dir.Write("a.txt", "RYRY THE QUICK BROWN FOX\n");
    dir.Write("b.txt", "RYRY THE QUIK BROWN FOX\n");
  }
  Scratch dir;
};

TEST_P(OutputFailure, FullDiskIsStatusTwoWithAReason) {
  const CliResult r = dir.Run(GetParam().args, {}, {}, Stdout::Full);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "varnock-cli: cannot write standard output: No space left on device\n");
}

TEST_P(OutputFailure, ClosedStandardOutputIsStatusTwoWithAReason) {
  const CliResult r = dir.Run(GetParam().args, {}, {}, Stdout::Closed);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "varnock-cli: cannot write standard output: Bad file descriptor\n");
}

TEST_P(OutputFailure, AReaderThatStopsEarlyEndsItQuietly) {
  const CliResult r = dir.Run(GetParam().args, {}, {}, Stdout::ClosedPipe);
  EXPECT_EQ(r.signal, SIGPIPE) << "status " << r.status;
  EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(Cli, OutputFailure, testing::ValuesIn(kOutputs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace varnock::cli::test
