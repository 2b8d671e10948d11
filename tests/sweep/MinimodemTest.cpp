// A real decoder: Debian's minimodem decodes a clean recording back to its text.
// Its figures table is the US one, so the text keeps to the figures both tables
// share (no ' * + = ; "), and minimodem falls back to letters on every space, so the
// recording is made with --unshift-on-space. Skipped when minimodem is missing.

#include <gtest/gtest.h>

#include <string>

#include "SweepTestSupport.h"

namespace varnock::sweep {
namespace {

std::string WithoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

TEST(Minimodem, DecodesACleanRecordingToItsText) {
  if (test::RunShell("command -v minimodem").status != 0) GTEST_SKIP() << "minimodem is not installed";
  test::TTempDir dir;
  const std::string text =
      "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 1234567890\n"
      "RTTY TEST DE DL1ABC: 599/001, 45.45 BD (170 HZ) QSL? 73 - $ # ! & ./\n";
  test::WriteBytes(dir / "fox.txt", text);
  struct Case {
    const char* rate;
    const char* format;
    const char* file;
  };
  for (const Case c : {Case{"8000", "wav", "fox_awgn_clean_seed1.wav"},
                       Case{"48000", "wav-float", "fox_awgn_clean_seed1.wav"}}) {
    const auto out = dir / c.rate;
    const test::TRun made = test::RunSweep({"make", "--text", (dir / "fox.txt").string(), "--snr", "none",
                                            "--unshift-on-space", "--sample-rate", c.rate, "--format", c.format,
                                            "--out", out.string()});
    ASSERT_EQ(made.status, 0) << made.err;
    // minimodem's rtty mode has other default tones: ours are given.
    const test::TRun decoded =
        test::RunShell("minimodem --rx -q -M 2125 -S 2295 -f '" + (out / "audio" / c.file).string() + "' rtty");
    EXPECT_EQ(decoded.status, 0) << decoded.err;
    EXPECT_EQ(WithoutCarriageReturns(decoded.out), text) << c.rate << " Hz";
  }
}

}  // namespace
}  // namespace varnock::sweep
