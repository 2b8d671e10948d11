// Printers that ignore the audio and print random letters, sparse or heavy, against
// decoders that print nothing and real decoders (the built-in ideal detector, and minimodem
// where it is installed) on the same recordings: the report never calls such a printer
// better, and still calls a real decoder better than one that prints nothing.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "SweepTestSupport.h"
#include "common/Random.h"
#include "varnock/TextToBaudot.h"

namespace varnock::sweep {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr int kSeeds = 8;
const std::vector<std::string> kSnrs = {"-20", "-15", "-10", "-5"};

std::vector<std::string> RecordingIds() {
  std::vector<std::string> ids;
  for (const std::string& snr : kSnrs)
    for (int seed = 1; seed <= kSeeds; ++seed) ids.push_back("fox_awgn_snr" + snr + "_seed" + std::to_string(seed));
  return ids;
}

// The comparison's rows of A against B, from the report's JSON.
json Rows(const fs::path& sweep, const fs::path& out, const std::string& a, const std::string& b) {
  const test::TRun report = test::RunSweep({"report", sweep.string(), "--compare", a + "," + b, "--json", out.string()});
  EXPECT_EQ(report.status, 0) << report.err;
  return json::parse(test::ReadBytes(out))["comparison"]["rows"];
}

TEST(RandomPrinter, IsNeverCalledBetterThanNothingNorThanARealDecoder) {
  test::TTempDir dir;
  const std::string text = test::ReadBytes(fs::path(VARNOCK_SWEEP_SUITE_DIR) / "fox.txt");
  test::WriteBytes(dir / "fox.txt", text);
  const fs::path sweep = dir / "sweep";
  std::string snrs;
  for (const std::string& snr : kSnrs) snrs += (snrs.empty() ? "" : ",") + snr;
  const test::TRun made = test::RunSweep({"make", "--text", (dir / "fox.txt").string(), "--snr", snrs, "--seeds",
                                          std::to_string(kSeeds), "--unshift-on-space", "--out", sweep.string()});
  ASSERT_EQ(made.status, 0) << made.err;

  std::vector<std::string> decoders = {"ideal"};
  std::vector<std::string> run = {"run", sweep.string(), "--decoder", "ideal=ideal"};
  if (test::RunShell("command -v minimodem").status == 0) {
    decoders.push_back("minimodem");
    run.insert(run.end(), {"--decoder", "minimodem=minimodem --rx -q -M 2125 -S 2295 -f {wav} rtty"});
  }
  const test::TRun ran = test::RunSweep(run);
  ASSERT_EQ(ran.status, 0) << ran.err;

  // Nothing printed, saved by hand; and the printers, each of its own seeded letters:
  // evenly from the alphabet, or from the text's own letters (which line up more often).
  const std::vector<std::string> ids = RecordingIds();
  fs::create_directories(sweep / "empty");
  for (const std::string& id : ids) test::WriteBytes(sweep / "empty" / (id + ".txt"), "");
  const std::size_t sent = EncodeText(text).codes.size();
  std::string ownLetters;
  for (const char c : text)
    if (c != ' ' && c != '\n') ownLetters += c;
  struct TPrinter {
    std::string name;
    double rate;  // characters printed per sent character
    std::string letters;
  };
  std::vector<TPrinter> printers;
  const std::pair<double, const char*> rates[] = {{0.1, "0.1"}, {0.3, "0.3"}, {1.0, "1"}, {10.0, "10"}};
  for (const auto& [rate, label] : rates) {
    printers.push_back({std::string("any") + label, rate, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"});
    printers.push_back({std::string("own") + label, rate, ownLetters});
  }
  TXoshiro256 random(2024);
  for (const TPrinter& p : printers) {
    fs::create_directories(sweep / p.name);
    for (const std::string& id : ids) {
      std::string letters;
      for (std::size_t k = 0; k < static_cast<std::size_t>(p.rate * static_cast<double>(sent) + 0.5); ++k)
        letters += p.letters[random.Next() % p.letters.size()];
      test::WriteBytes(sweep / p.name / (id + ".txt"), letters + "\n");
    }
  }

  // The rule lets a real decoder win: at -10 and -5 dB every one beats nothing.
  for (const std::string& decoder : decoders) {
    const json rows = Rows(sweep, dir / "r.json", decoder, "empty");
    ASSERT_EQ(rows.size(), kSnrs.size());
    EXPECT_EQ(rows[2]["verdict"], "a") << decoder << " at -10 dB";
    EXPECT_EQ(rows[3]["verdict"], "a") << decoder << " at -5 dB";
  }
  std::vector<std::string> opponents = decoders;
  opponents.insert(opponents.begin(), "empty");
  for (const TPrinter& p : printers)
    for (const std::string& opponent : opponents) {
      const json rows = Rows(sweep, dir / "r.json", p.name, opponent);
      ASSERT_EQ(rows.size(), kSnrs.size());
      for (const json& row : rows) {
        const std::string what = p.name + " against " + opponent + " at " + row["snr_db"].dump() + " dB";
        EXPECT_NE(row["verdict"], "a") << what;
      }
    }

  // Sparse letters line up often enough to lower the CER, and with each extra character
  // counted as an error too, against nothing: only chance holds them back.
  const json sparse = Rows(sweep, dir / "r.json", "any0.3", "empty");
  EXPECT_EQ(sparse[0]["verdict"], "a fewer errors but not beyond chance") << sparse[0].dump();
  EXPECT_LT(sparse[0]["with_extra_interval"]["high"].get<double>(), 0.0);
  EXPECT_GT(sparse[0]["with_chance_interval"]["high"].get<double>(), 0.0);
  const test::TRun terminal = test::RunSweep({"report", sweep.string(), "--compare", "any0.3,empty"});
  EXPECT_NE(terminal.out.find("\nawgn: any0.3 fewer errors but not beyond chance at -20"), std::string::npos)
      << terminal.out;
}

}  // namespace
}  // namespace varnock::sweep
