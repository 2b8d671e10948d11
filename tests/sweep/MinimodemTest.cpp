// A real decoder: Debian's minimodem decodes a clean recording back to its text, and a
// short sweep through it goes from make to report in one command. Its figures table is
// the US one, so the text keeps to the figures both tables share (no ' * + = ; "), and
// minimodem falls back to letters on every space, so the recordings are made with
// --unshift-on-space. Skipped when minimodem is missing.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <string>

#include "SweepTestSupport.h"

namespace varnock::sweep {
namespace {

constexpr const char* kText =
    "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 1234567890\n"
    "RTTY TEST DE DL1ABC: 599/001, 45.45 BD (170 HZ) QSL? 73 - $ # ! & ./\n";

std::string WithoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

TEST(Minimodem, DecodesACleanRecordingToItsText) {
  if (test::RunShell("command -v minimodem").status != 0) GTEST_SKIP() << "minimodem is not installed";
  test::TTempDir dir;
  const std::string text = kText;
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

TEST(Minimodem, ShortSweepFromMakeToReport) {
  if (test::RunShell("command -v minimodem").status != 0) GTEST_SKIP() << "minimodem is not installed";
  test::TTempDir dir;
  test::WriteBytes(dir / "fox.txt", kText);
  const test::TRun all = test::RunSweep(
      {"all", "--text", (dir / "fox.txt").string(), "--snr", "none,10,-15", "--unshift-on-space", "--idle", "1",
       "--out", (dir / "sweep").string(), "--decoder", "minimodem=minimodem --rx -q -M 2125 -S 2295 -f {wav} rtty",
       "--json", (dir / "r.json").string(), "--html", (dir / "r.html").string()});
  ASSERT_EQ(all.status, 0) << all.err;

  const nlohmann::json report = nlohmann::json::parse(test::ReadBytes(dir / "r.json"));
  std::map<std::string, double> cer;
  for (const auto& p : report["printouts"]) cer[p["recording"].get<std::string>()] = p["cer"].get<double>();
  EXPECT_LT(cer.at("fox_awgn_clean_seed1"), 0.01);
  EXPECT_LT(cer.at("fox_awgn_snr10_seed1"), 0.01);
  EXPECT_GT(cer.at("fox_awgn_snr-15_seed1"), 0.2);

  // A curve for it, falling through 1 % between -15 and 10 dB, and drawn on the page.
  ASSERT_EQ(report["curves"].size(), 1u);
  const auto& curve = report["curves"][0];
  EXPECT_EQ(curve["decoder"], "minimodem");
  ASSERT_EQ(curve["points"].size(), 3u);
  EXPECT_EQ(curve["points"][0]["snr_db"], -15.0);
  EXPECT_EQ(curve["points"][1]["snr_db"], 10.0);
  EXPECT_TRUE(curve["points"][2]["snr_db"].is_null());
  EXPECT_EQ(curve["crossings"][0]["result"], "crossed");
  const double at = curve["crossings"][0]["snr_db"].get<double>();
  EXPECT_GT(at, -15);
  EXPECT_LT(at, 10);
  const std::string page = test::ReadBytes(dir / "r.html");
  EXPECT_NE(page.find("<polyline"), std::string::npos);
  EXPECT_NE(page.find("class=\"name\">minimodem<"), std::string::npos);
}

}  // namespace
}  // namespace varnock::sweep
