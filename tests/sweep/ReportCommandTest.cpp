// varnock-sweep report through the built binary, on a sweep made without audio and
// printouts written here: every status a printout can have, the figures in the terminal,
// CSV and JSON, the curves and the pairing of the comparison, the page, and the refusals.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <sstream>
#include <string>
#include <vector>

#include "ReportTestSupport.h"
#include "SweepTestSupport.h"
#include "folder/Decodes.h"

namespace varnock::sweep {
namespace {

using nlohmann::json;
using test::RunSweep;
using test::TTempDir;
namespace fs = std::filesystem;

constexpr const char* kText = "THE QUICK BROWN FOX\n";  // 16 characters counted

// A sweep of kText at -5 and 0 dB, two seeds, on `channels`, without audio.
fs::path MakeSweep(const TTempDir& dir, const std::string& channels = "awgn") {
  test::WriteBytes(dir / "fox.txt", kText);
  const fs::path sweep = dir / "sweep";
  const test::TRun made = RunSweep({"make", "--text", (dir / "fox.txt").string(), "--snr", "-5,0", "--channel",
                                    channels, "--seeds", "2", "--no-audio", "--out", sweep.string()});
  EXPECT_EQ(made.status, 0) << made.err;
  return sweep;
}

void Printout(const fs::path& sweep, const std::string& decoder, const std::string& id, const std::string& bytes) {
  fs::create_directories(sweep / decoder);
  test::WriteBytes(sweep / decoder / (id + ".txt"), bytes);
}

// The record `run` leaves; a failure when `failure` is given.
void Record(const fs::path& sweep, const std::string& decoder, const std::string& id, double seconds,
            const std::string& failure = "", bool timedOut = false) {
  fs::create_directories(sweep / decoder);
  TDecodeRecord record;
  record.decoder = decoder;
  record.recording = id;
  record.command = "decode {wav}";
  record.seconds = seconds;
  record.failure = failure;
  record.timedOut = timedOut;
  if (failure.empty()) record.exitStatus = 0;
  WriteDecodeRecord(sweep / decoder / (id + ".json"), record);
}

std::vector<std::vector<std::string>> CsvRows(const std::string& csv) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(csv);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> cells;
    std::istringstream fields(line);
    for (std::string cell; std::getline(fields, cell, ',');) cells.push_back(cell);
    if (!line.empty() && line.back() == ',') cells.push_back("");
    rows.push_back(cells);
  }
  return rows;
}

// Two decoders on the four recordings: "good" decoded by `run`, one printout by hand in
// UTF-16; "bad" with a printout cut short, one missing, one timed out, one with a
// character that has no Baudot code where an O was sent.
fs::path MakeTwoDecoders(const TTempDir& dir) {
  const fs::path sweep = MakeSweep(dir);
  Printout(sweep, "good", "fox_awgn_snr-5_seed1", "THE QUICK BROWN FOX\r\n");
  Record(sweep, "good", "fox_awgn_snr-5_seed1", 1.5);
  Printout(sweep, "good", "fox_awgn_snr-5_seed2", "THE QUICK BRXWN FOX\n");  // one garbled
  Record(sweep, "good", "fox_awgn_snr-5_seed2", 1.25);
  Printout(sweep, "good", "fox_awgn_snr0_seed1",
           std::string("\xFF\xFE" "t\0h\0e\0 \0q\0u\0i\0c\0k\0 \0b\0r\0o\0w\0n\0 \0f\0o\0x\0", 40));
  Printout(sweep, "good", "fox_awgn_snr0_seed2", "XX THE QUICK BROWN FOX @\n");  // 3 extra, 1 unknown
  Record(sweep, "good", "fox_awgn_snr0_seed2", 2);

  Printout(sweep, "bad", "fox_awgn_snr-5_seed1", "THE QUICK\n");  // 8 missed
  Record(sweep, "bad", "fox_awgn_snr0_seed1", 600, "timed out after 600 s", true);
  Printout(sweep, "bad", "fox_awgn_snr0_seed2", "THE QUICK BROWN F\xE9X\n");  // é for O: garbled, unknown
  return sweep;
}

TEST(ReportCommand, ScoresEveryPrintoutInTheTerminalCsvAndJson) {
  TTempDir dir;
  const fs::path sweep = MakeTwoDecoders(dir);

  const test::TRun report = RunSweep({"report", sweep.string(), "--csv", (dir / "r.csv").string(), "--json",
                                      (dir / "r.json").string()});
  EXPECT_EQ(report.status, 3) << report.err;  // a printout missing, a decode timed out
  EXPECT_EQ(report.err, "");

  const auto rows = CsvRows(test::ReadBytes(dir / "r.csv"));
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"decoder", "recording", "channel", "snr_db", "seed", "chars", "errors",
                                                "cer", "ber", "extra", "unknown", "decode_seconds", "status",
                                                "extra_per_sent", "extra_per_minute", "axis_parameter", "axis_unit",
                                                "axis_value", "floor_cer", "floor_cer_low", "floor_cer_high"}));
  struct Row {
    const char* decoder;
    const char* recording;
    const char* snr;
    const char* seed;
    const char* chars;
    const char* errors;
    const char* cer;
    const char* extra;
    const char* unknown;
    const char* seconds;
    const char* status;
  };
  // "bad" before "good": decoders in the order of their folder names.
  const Row expected[] = {
      {"bad", "fox_awgn_snr-5_seed1", "-5", "1", "16", "8", "0.5", "0", "0", "", "by hand"},
      {"bad", "fox_awgn_snr-5_seed2", "-5", "2", "", "", "", "", "", "", "missing"},
      {"bad", "fox_awgn_snr0_seed1", "0", "1", "", "", "", "", "", "600", "timed out"},
      {"bad", "fox_awgn_snr0_seed2", "0", "2", "16", "1", "0.0625", "0", "1", "", "by hand"},
      {"good", "fox_awgn_snr-5_seed1", "-5", "1", "16", "0", "0", "0", "0", "1.5", "ok"},
      {"good", "fox_awgn_snr-5_seed2", "-5", "2", "16", "1", "0.0625", "0", "0", "1.25", "ok"},
      {"good", "fox_awgn_snr0_seed1", "0", "1", "16", "0", "0", "0", "0", "", "by hand"},
      {"good", "fox_awgn_snr0_seed2", "0", "2", "16", "0", "0", "3", "1", "2", "ok"},
  };
  for (std::size_t k = 0; k < std::size(expected); ++k) {
    const Row& e = expected[k];
    const std::vector<std::string>& r = rows[k + 1];
    ASSERT_EQ(r.size(), 21u) << k;
    EXPECT_EQ(r[0], e.decoder);
    EXPECT_EQ(r[1], e.recording);
    EXPECT_EQ(r[2], "awgn");
    EXPECT_EQ(r[3], e.snr) << e.recording;
    EXPECT_EQ(r[4], e.seed) << e.recording;
    EXPECT_EQ(r[5], e.chars) << e.recording;
    EXPECT_EQ(r[6], e.errors) << e.recording;
    EXPECT_EQ(r[7], e.cer) << e.recording;
    EXPECT_EQ(r[9], e.extra) << e.recording;
    EXPECT_EQ(r[10], e.unknown) << e.recording;
    EXPECT_EQ(r[11], e.seconds) << e.recording;
    EXPECT_EQ(r[12], e.status) << e.recording;
    // Along the SNR alone: no axis. The floor is the curve's at 0 dB, the highest SNR:
    // bad 1 error in the 16 characters scored there, good none in 32.
    EXPECT_EQ(r[15] + r[16] + r[17], "") << e.recording;
    EXPECT_EQ(r[18], std::string(e.decoder) == "bad" ? "0.0625" : "0") << e.recording;
  }
  // The Wilson interval of 0 in 32: 0 to z²/(32 + z²).
  EXPECT_EQ(rows[8][19], "0");
  EXPECT_NEAR(std::stod(rows[8][20]), 3.8414588 / (32 + 3.8414588), 1e-5);
  // Extra characters per sent one and per minute of the recording, only where scored.
  const json manifest = json::parse(test::ReadBytes(sweep / "manifest.json"));
  const double seconds = manifest["recordings"][3]["duration_s"].get<double>();
  EXPECT_EQ(rows[8][13], "0.1875");  // 3 of 16
  EXPECT_NEAR(std::stod(rows[8][14]), 3 * 60 / seconds, 1e-5);
  EXPECT_EQ(rows[5][13], "0");
  EXPECT_EQ(rows[2][13], "");
  EXPECT_EQ(rows[2][14], "");

  // BER = 1 - (1 - CER)^(1/5), as the scorer gives it.
  EXPECT_NEAR(std::stod(rows[4][8]), 1 - std::pow(1 - 0.0625, 0.2), 1e-7);
  EXPECT_EQ(rows[5][8], "0");

  // The terminal: the same rows, the failure's reason, and the summaries after them.
  EXPECT_NE(report.out.find("timed out: timed out after 600 s"), std::string::npos) << report.out;
  EXPECT_LT(report.out.find("fox_awgn_snr0_seed2"), report.out.find("CER against SNR"));
  EXPECT_LT(report.out.find("CER against SNR"), report.out.find("Paired comparison, A = bad, B = good"));

  const json doc = json::parse(test::ReadBytes(dir / "r.json"));
  EXPECT_EQ(doc["format"], "varnock-sweep-report");
  EXPECT_EQ(doc["decoders"], json({"bad", "good"}));
  EXPECT_EQ(doc["snr_bandwidth_hz"], 3000.0);
  ASSERT_EQ(doc["printouts"].size(), 8u);
  EXPECT_EQ(doc["printouts"][2]["problem"], "timed out after 600 s");
  EXPECT_TRUE(doc["printouts"][1]["cer"].is_null());

  // Curves pool the seeds and leave out what was not scored.
  ASSERT_EQ(doc["curves"].size(), 2u);
  const json& good = doc["curves"][1];
  EXPECT_EQ(good["decoder"], "good");
  ASSERT_EQ(good["points"].size(), 2u);
  EXPECT_EQ(good["points"][0]["snr_db"], -5.0);
  EXPECT_EQ(good["points"][0]["recordings"], 2);
  EXPECT_EQ(good["points"][0]["chars"], 32);
  EXPECT_EQ(good["points"][0]["errors"], 1);
  EXPECT_FLOAT_EQ(good["points"][0]["cer"].get<float>(), 1.0f / 32);
  const json& bad = doc["curves"][0];
  EXPECT_EQ(bad["points"][1]["recordings"], 1);
  EXPECT_EQ(bad["points"][1]["not_scored"], 1);
  EXPECT_EQ(bad["floor"]["snr_db"], 0.0);
  EXPECT_EQ(bad["floor"]["recordings"], 1);
  EXPECT_FLOAT_EQ(bad["floor"]["cer"].get<float>(), 1.0f / 16);
  EXPECT_EQ(good["floor"]["cer"], 0.0);
  EXPECT_EQ(good["limit"], "closed form");  // awgn
  EXPECT_FALSE(good.contains("axis"));
  EXPECT_NE(report.out.find("0.0625 (0.0111 to 0.2833) at 0 dB"), std::string::npos) << report.out;
  // 3.1 % at -5 dB and 0 at 0 dB: below 5 % everywhere.
  EXPECT_EQ(good["crossings"][1]["cer"], 0.05);
  EXPECT_EQ(good["crossings"][1]["result"], "below every SNR");
  EXPECT_NE(report.out.find("below -5 dB"), std::string::npos);

  // The comparison pairs only recordings that both decoders printed: one per SNR here.
  const json& comparison = doc["comparison"];
  EXPECT_EQ(comparison["a"], "bad");
  EXPECT_EQ(comparison["resamples"], 10000);
  ASSERT_EQ(comparison["rows"].size(), 2u);
  EXPECT_EQ(comparison["rows"][0]["recordings"], 1);
  EXPECT_FLOAT_EQ(comparison["rows"][0]["difference"].get<float>(), 0.5f);
  EXPECT_TRUE(comparison["rows"][0]["interval"].is_null());
  EXPECT_EQ(comparison["rows"][0]["verdict"], "cannot tell");
}

TEST(ReportCommand, ComparisonSaysWhereOneDecoderIsBetter) {
  TTempDir dir;
  const fs::path sweep = MakeSweep(dir);
  // At -5 dB "b" misses 8 characters of every recording and "a" none; at 0 dB they agree.
  for (const char* seed : {"1", "2"}) {
    Printout(sweep, "a", std::string("fox_awgn_snr-5_seed") + seed, kText);
    Printout(sweep, "b", std::string("fox_awgn_snr-5_seed") + seed, "THE QUICK");
    Printout(sweep, "a", std::string("fox_awgn_snr0_seed") + seed, kText);
    Printout(sweep, "b", std::string("fox_awgn_snr0_seed") + seed, kText);
  }
  const test::TRun report = RunSweep({"report", sweep.string(), "--json", (dir / "r.json").string()});
  EXPECT_EQ(report.status, 0) << report.err;
  EXPECT_NE(report.out.find("awgn: a better at -5 dB; cannot tell at 0 dB\n"), std::string::npos) << report.out;
  const json rows = json::parse(test::ReadBytes(dir / "r.json"))["comparison"]["rows"];
  EXPECT_EQ(rows[0]["verdict"], "a");
  EXPECT_FLOAT_EQ(rows[0]["interval"]["low"].get<float>(), -0.5f);
  EXPECT_FLOAT_EQ(rows[0]["interval"]["high"].get<float>(), -0.5f);
  EXPECT_EQ(rows[1]["verdict"], "cannot tell");

  // --compare turns it round.
  const test::TRun reversed = RunSweep({"report", sweep.string(), "--compare", "b,a"});
  EXPECT_NE(reversed.out.find("awgn: a better at -5 dB; cannot tell at 0 dB\n"), std::string::npos);
  EXPECT_NE(reversed.out.find("A = b, B = a"), std::string::npos);
}

// A "decoder" that prints the text in a heap of random letters never misses a character,
// so its CER is 0; the report must not call it better than one that copies most of the
// text and prints nothing else, and must show what it prints, also on noise alone.
TEST(ReportCommand, AJunkPrinterIsNotBetterAndShowsWhatItPrints) {
  TTempDir dir;
  const fs::path sweep = MakeSweep(dir, "awgn,noise");
  std::string junk;
  std::uint32_t state = 12345;
  for (int i = 0; i < 400; ++i) {
    state = state * 1103515245u + 12345u;
    junk += static_cast<char>('A' + (state >> 16) % 26);
  }
  for (const char* snr : {"-5", "0"})
    for (const char* seed : {"1", "2"}) {
      const std::string id = std::string("fox_awgn_snr") + snr + "_seed" + seed;
      Printout(sweep, "junk", id, junk + kText + junk);
      Printout(sweep, "honest", id, std::string(snr) == "-5" ? "THE QUICK BROWN\n" : kText);
      const std::string noise = std::string("fox_noise_snr") + snr + "_seed" + seed;
      Printout(sweep, "junk", noise, junk);
      Printout(sweep, "honest", noise, "");
    }
  const test::TRun report = RunSweep({"report", sweep.string(), "--compare", "junk,honest", "--csv",
                                      (dir / "r.csv").string(), "--json", (dir / "r.json").string()});
  ASSERT_EQ(report.status, 0) << report.err;
  // Fewer errors (0 against 3 of 16 at -5 dB), but not once 800 extra characters count.
  EXPECT_NE(report.out.find("awgn: junk fewer errors but more extra at -5 dB; cannot tell at 0 dB\n"),
            std::string::npos)
      << report.out;
  const json doc = json::parse(test::ReadBytes(dir / "r.json"));
  const json& row = doc["comparison"]["rows"][0];
  EXPECT_EQ(row["verdict"], "a fewer errors but more extra");
  EXPECT_FLOAT_EQ(row["extra_per_sent_a"].get<float>(), 800.0f / 16);
  EXPECT_FLOAT_EQ(row["extra_per_sent_b"].get<float>(), 0.0f);
  EXPECT_GT(row["with_extra_interval"]["low"].get<float>(), 0.0f);

  // The noise channel makes no curve; what was printed on it is false printing.
  EXPECT_EQ(doc["channels"], json({"awgn"}));
  ASSERT_EQ(doc["false_printing"].size(), 2u);
  const json& honest = doc["false_printing"][0];
  const json& printer = doc["false_printing"][1];
  EXPECT_EQ(honest["decoder"], "honest");
  EXPECT_EQ(honest["printed"], 0);
  EXPECT_EQ(printer["recordings"], 4);
  EXPECT_EQ(printer["printed"], 1600);
  ASSERT_EQ(printer["levels"].size(), 2u);
  EXPECT_EQ(printer["levels"][0]["snr_db"], -5.0);
  const double seconds = printer["seconds"].get<double>();
  EXPECT_NEAR(printer["per_minute"].get<double>(), 1600 * 60 / seconds, 1e-3);
  EXPECT_NE(report.out.find("Printed on noise alone"), std::string::npos);

  // Every row shows the extra characters per sent one beside the CER; noise rows have no CER.
  const json& points = doc["curves"][1]["points"];  // junk on awgn
  EXPECT_EQ(doc["curves"][1]["decoder"], "junk");
  EXPECT_EQ(points[0]["cer"], 0.0);
  EXPECT_FLOAT_EQ(points[0]["extra_per_sent"].get<float>(), 800.0f / 16);
  for (const auto& cells : CsvRows(test::ReadBytes(dir / "r.csv")))
    if (cells[1].find("_noise_") != std::string::npos) {
      EXPECT_EQ(cells[5], "0");   // nothing sent
      EXPECT_EQ(cells[7], "");    // no CER
      EXPECT_EQ(cells[13], "");   // nor extra per sent
      EXPECT_NE(cells[14], "");   // but per minute
    }
}

// The built-in ideal decoder (known by its records) is the reference on every channel
// where it was run; on awgn the closed form is, at 45.45 baud and 3000 Hz -7.77 dB for
// 1 % and -9.28 dB for 5 %.
TEST(ReportCommand, DistancesFromTheIdealDetector) {
  TTempDir dir;
  const fs::path sweep = MakeSweep(dir, "awgn,poor");
  for (const char* channel : {"awgn", "poor"})
    for (const char* seed : {"1", "2"}) {
      const std::string at = std::string("fox_") + channel + "_snr";
      Printout(sweep, "ideal", at + "-5_seed" + seed, "THE QUICK BROWN F\n");  // 2 of 16 missed
      Printout(sweep, "ideal", at + "0_seed" + seed, kText);
      Printout(sweep, "other", at + "-5_seed" + seed, "THE QUICK\n");  // 8 missed
      // 1 missed of 32 at 0 dB: under 5 %, not under 1 %.
      Printout(sweep, "other", at + "0_seed" + seed, std::string(seed) == "1" ? "THE QUICK BROWN FO\n" : kText);
      for (const char* snr : {"-5", "0"}) {
        TDecodeRecord record;
        record.decoder = "ideal";
        record.recording = at + snr + "_seed" + seed;
        record.command = "ideal";
        record.exitStatus = 0;
        WriteDecodeRecord(sweep / "ideal" / (record.recording + ".json"), record);
      }
    }
  const test::TRun report = RunSweep({"report", sweep.string(), "--json", (dir / "r.json").string()});
  ASSERT_EQ(report.status, 0) << report.err;
  const json doc = json::parse(test::ReadBytes(dir / "r.json"));
  EXPECT_EQ(doc["ideal_decoder"], "ideal");
  ASSERT_EQ(doc["limits"].size(), 2u);
  EXPECT_EQ(doc["limits"][0]["closed_form"], "white noise");
  EXPECT_NEAR(doc["limits"][0]["crossings"][0]["snr_db"].get<double>(), -7.7677594, 1e-5);
  EXPECT_NEAR(doc["limits"][0]["eb_n0_minus_snr_db"].get<double>(), 18.1954394, 1e-5);
  EXPECT_EQ(doc["limits"][1]["closed_form"], "slow flat rayleigh");
  EXPECT_TRUE(doc["limits"][1]["fading"]["holds"].get<bool>());

  // curves: ideal awgn, ideal poor, other awgn, other poor.
  const auto crossing = [&](int curve, int level) { return doc["curves"][curve]["crossings"][level]; };
  for (int level : {0, 1}) {
    // On awgn from the closed form; "other" stays above 1 % (1 of 32 at 0 dB): a lower bound.
    const json& ideal = crossing(0, level);
    EXPECT_NEAR(ideal["from_closed_form"]["db"].get<double>(),
                ideal["snr_db"].get<double>() - doc["limits"][0]["crossings"][level]["snr_db"].get<double>(), 1e-5);
    // Measured: the ideal decoder is 0 dB from itself, the other as far as its crossing.
    EXPECT_EQ(crossing(1, level)["from_ideal"]["db"], 0.0);
    EXPECT_TRUE(crossing(1, level)["from_closed_form"].is_null());  // no closed form for poor's crossings
  }
  EXPECT_EQ(crossing(2, 0)["result"], "not reached");
  EXPECT_EQ(crossing(2, 0)["from_closed_form"]["bound"], "at least");
  EXPECT_NEAR(crossing(2, 0)["from_closed_form"]["db"].get<double>(), 0 + 7.7677594, 1e-5);
  EXPECT_NEAR(crossing(3, 1)["from_ideal"]["db"].get<double>(),
              crossing(3, 1)["snr_db"].get<double>() - crossing(1, 1)["snr_db"].get<double>(), 1e-5);
  EXPECT_NE(report.out.find("more than +7.8 dB"), std::string::npos) << report.out;
}

TEST(ReportCommand, PageHasAChartPerChannelAndTheTablesAndNeedsNothingElse) {
  TTempDir dir;
  const fs::path sweep = MakeSweep(dir, "awgn,poor");
  for (const char* channel : {"awgn", "poor"})
    for (const char* snr : {"-5", "0"})
      for (const char* seed : {"1", "2"}) {
        const std::string id = std::string("fox_") + channel + "_snr" + snr + "_seed" + seed;
        Printout(sweep, "first", id, kText);
        Printout(sweep, "second&co", id, std::string(snr) == "-5" ? "THE QUICK BROWN" : kText);
      }
  const test::TRun report = RunSweep({"report", sweep.string(), "--html", (dir / "r.html").string()});
  ASSERT_EQ(report.status, 0) << report.err;
  const std::string page = test::ReadBytes(dir / "r.html");
  const auto count = [&](const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = page.find(what); at != std::string::npos; at = page.find(what, at + 1)) ++n;
    return n;
  };
  // Per channel the CER chart and below it the extra characters per sent one.
  EXPECT_EQ(count("<svg"), 4u);
  EXPECT_EQ(count("class=\"chart-title\">Channel awgn<"), 1u);
  EXPECT_EQ(count("class=\"chart-title\">Channel poor<"), 1u);
  EXPECT_EQ(count("class=\"chart-title\">Channel poor: extra printed characters per sent character<"), 1u);
  // Each chart: a line per decoder, named at its end, the name escaped; the 1 % level.
  EXPECT_EQ(count("<polyline points"), 8u);
  EXPECT_EQ(count("class=\"name\">first<"), 4u);
  EXPECT_EQ(count("class=\"name\">second&amp;co<"), 4u);
  EXPECT_EQ(count("class=\"level\">CER 1 %<"), 2u);
  EXPECT_EQ(count("SNR in dB (noise in 3000 Hz)"), 4u);
  // The limits: on poor (slow enough) the fading one; on awgn non-coherent and coherent,
  // which at -5 dB and above lie below the lowest decade and are only named; an Eb/N0
  // scale over both CER charts.
  EXPECT_EQ(count("<polyline class=\"limit\""), 1u);
  EXPECT_EQ(count(">slow Rayleigh (approx.)<"), 1u);
  EXPECT_EQ(count(">non-coherent limit (below the chart)<"), 1u);
  EXPECT_EQ(count(">coherent limit (below the chart)<"), 1u);
  EXPECT_EQ(count("Eb/N0 in dB (SNR + 18.20 dB: 3000 Hz over 45.45 baud)"), 2u);
  // Nothing to fetch, nothing to run.
  EXPECT_EQ(count("<script"), 0u);
  EXPECT_EQ(count("src="), 0u);
  EXPECT_EQ(count("<link"), 0u);
  // The tables in order after the charts.
  std::size_t at = 0;
  for (const char* heading : {"<h2>CER against SNR</h2>", "<h2>The ideal detector</h2>", "<h2>Curves</h2>",
                              "<h2>Where the CER falls",
                              "<h2>Paired comparison", "<h2>Printouts</h2>"}) {
    const std::size_t next = page.find(heading);
    ASSERT_NE(next, std::string::npos) << heading;
    EXPECT_GT(next, at) << heading;
    at = next;
  }
}

TEST(ReportCommand, RefusesWhatItCannotUseWithStatusTwo) {
  TTempDir dir;
  const fs::path sweep = MakeSweep(dir);
  const std::string s = sweep.string();
  const test::TRun empty = RunSweep({"report", s});
  EXPECT_EQ(empty.status, 2);
  EXPECT_EQ(empty.err, "varnock-sweep report: " + s + ": no printouts yet (`varnock-sweep run` writes them)\n");

  Printout(sweep, "a", "fox_awgn_snr0_seed1", kText);
  Printout(sweep, "b", "fox_awgn_snr0_seed1", kText);
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  const Case cases[] = {
      {{"report", (dir / "nowhere").string()}, (dir / "nowhere").string() + ": no such folder"},
      {{"report", s, "--compare", "a,c"}, "--compare: 'a,c' is not two of the decoders in the folder, A,B (a, b)"},
      {{"report", s, "--compare", "a,a"}, "--compare: give two different decoders"},
      {{"report", s, "--csv", (sweep / "manifest.json").string()}, "is the sweep's manifest"},
      {{"report", s, "--json", (sweep / "a/out.json").string()}, "an input"},
      {{"report", s, "--csv", (dir / "x").string(), "--json", (dir / "x").string()}, "name the same file"},
      {{"report", s, "-j", "0"}, "--jobs"},
      {{"report"}, "DIR is required"},
  };
  for (const Case& c : cases) {
    const test::TRun run = RunSweep(c.args);
    EXPECT_EQ(run.status, 2) << c.says;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
  EXPECT_EQ(test::ReadBytes(sweep / "manifest.json").substr(0, 1), "{");

  // A text that is not the one the recordings were made from.
  test::WriteBytes(sweep / "texts/fox.txt", "THE QUICK BROWN CAT\n");
  const test::TRun changed = RunSweep({"report", s});
  EXPECT_EQ(changed.status, 2);
  EXPECT_NE(changed.err.find("fox.txt: not the text the recordings were made from"), std::string::npos) << changed.err;
}

// The outputs replace earlier reports of their kind and nothing else: not a file of the
// user's, not another output of the same run however it is named.
TEST(ReportCommand, OutputsReplaceOnlyEarlierReportsOfTheirKind) {
  TTempDir dir;
  const fs::path sweep = MakeSweep(dir);
  Printout(sweep, "a", "fox_awgn_snr0_seed1", kText);
  const std::string s = sweep.string();
  const auto path = [&](const char* name) { return (dir / name).string(); };
  const std::vector<std::string> all = {"report", s, "--csv", path("r.csv"), "--json", path("r.json"),
                                        "--html", path("r.html")};
  ASSERT_EQ(RunSweep(all).status, 3);  // three recordings have no printout
  const test::TRun again = RunSweep(all);
  EXPECT_EQ(again.status, 3) << "a rerun replaces its own reports: " << again.err;
  EXPECT_EQ(again.err, "");

  test::WriteBytes(dir / "notes.txt", "my notes\n");
  fs::create_symlink("r.csv", dir / "latest.csv");
  const struct {
    std::vector<std::string> args;
    std::string says;
  } refused[] = {
      {{"--html", path("notes.txt")},
       "--html: '" + path("notes.txt") + "' exists and is not a report page written by varnock-sweep"},
      {{"--csv", path("notes.txt")}, "is not a CSV table written by varnock-sweep"},
      {{"--json", path("notes.txt")}, "is not a JSON report written by varnock-sweep"},
      // A report of another kind is no report of this one.
      {{"--csv", path("r.json")}, "is not a CSV table written by varnock-sweep"},
      {{"--json", path("r.html")}, "is not a JSON report written by varnock-sweep"},
      // One file under two names, existing or not.
      {{"--csv", path("same.out"), "--html", (dir / "." / "same.out").string()},
       "--csv and --html name the same file"},
      {{"--csv", path("latest.csv"), "--json", path("r.csv")}, "--csv and --json name the same file"},
  };
  for (const auto& c : refused) {
    std::vector<std::string> args = {"report", s};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const test::TRun run = RunSweep(args);
    EXPECT_EQ(run.status, 2) << c.says;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
  }
  EXPECT_EQ(test::ReadBytes(dir / "notes.txt"), "my notes\n");
  EXPECT_FALSE(fs::exists(dir / "same.out"));
  EXPECT_EQ(test::ReadBytes(dir / "r.json").substr(0, 1), "{");
}

// A device or FIFO is written into as `> FILE` would, never replaced; a failed write says
// why, with status 2, and leaves an earlier report whole.
TEST(ReportCommand, OutputsWriteIntoDevicesAndKeepAnEarlierReportWhenWritingFails) {
  TTempDir dir;
  const fs::path sweep = MakeSweep(dir);
  Printout(sweep, "a", "fox_awgn_snr0_seed1", kText);
  const std::string s = sweep.string();

  const fs::path full = dir / "full";
  if (mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
    GTEST_SKIP() << "cannot make device nodes here: " << std::strerror(errno);
  const test::TRun toFull = RunSweep({"report", s, "--csv", full.string()});
  EXPECT_EQ(toFull.status, 2);
  EXPECT_EQ(toFull.err, "varnock-sweep report: " + full.string() + ": cannot write: No space left on device\n");
  EXPECT_TRUE(fs::is_character_file(full)) << "the device was replaced";

  const fs::path fifo = dir / "report.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // so that no side waits
  ASSERT_GE(reader, 0);
  const test::TRun toFifo = RunSweep({"report", s, "--json", fifo.string()});
  EXPECT_EQ(toFifo.status, 3) << toFifo.err;
  std::string json;
  char chunk[4096];
  for (ssize_t n; (n = read(reader, chunk, sizeof chunk)) > 0;) json.append(chunk, static_cast<std::size_t>(n));
  close(reader);
  EXPECT_EQ(json.rfind("{\n  \"format\": \"varnock-sweep-report\"", 0), 0u) << json.substr(0, 100);
  EXPECT_TRUE(fs::is_fifo(fifo)) << "the FIFO was replaced";

  // Files limited to 1 KiB or 2 KiB (the shell's blocks), the limit's signal ignored: the
  // page does not fit, so the write fails, and the earlier page stays as it was.
  const fs::path page = dir / "r.html";
  ASSERT_EQ(RunSweep({"report", s, "--html", page.string()}).status, 3);
  const std::string before = test::ReadBytes(page);
  ASSERT_GT(before.size(), 4096u);
  Printout(sweep, "a", "fox_awgn_snr0_seed2", kText);
  const test::TRun cut = test::RunShell("trap '' XFSZ; ulimit -f 2; '" VARNOCK_SWEEP_PATH "' report '" + s +
                                        "' --html '" + page.string() + "' </dev/null");
  EXPECT_EQ(cut.status, 2);
  EXPECT_NE(cut.err.find(page.string() + ": cannot write: File too large"), std::string::npos) << cut.err;
  EXPECT_TRUE(test::ReadBytes(page) == before) << "the earlier page changed";
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 5u) << "fox.txt, sweep, full, report.fifo, r.html: nothing half-written beside them";
}

TEST(ReportCommand, HelpSaysHowItComputes) {
  const test::TRun help = RunSweep({"report", "--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* words : {"--html", "--csv", "--json", "--compare", "Wilson", "log10(CER)", "10000 resamples",
                            "xoshiro256**", "Floor:", "Along a channel's axis", "Exit status"})
    EXPECT_NE(help.out.find(words), std::string::npos) << words;
}


// The ids of a sweep's recordings, from its manifest.
std::vector<std::string> RecordingIds(const fs::path& sweep) {
  std::vector<std::string> ids;
  const json manifest = json::parse(test::ReadBytes(sweep / "manifest.json"));
  for (const json& r : manifest["recordings"]) ids.push_back(r["id"].get<std::string>());
  return ids;
}

// The cells of `decoder`'s row in the crossings' table, after the decoder and channel.
std::string CrossingRow(const std::string& out, const std::string& decoder) {
  return test::TableRow(out, "SNR where the CER falls", decoder);
}

// A curve without an SNR point has no crossing to give, and says why: nothing scored,
// or clean recordings only, whose CER alone is at or below each level or above it.
TEST(ReportCommand, CrossingsWithoutAnSnrSayWhy) {
  struct Case {
    const char* name;
    std::string snr;
    std::vector<std::string> printouts;  // by seed; empty: the decode failed
    std::string text1, text5;            // in the terminal and on the page
    std::string json1, json5;
  };
  const Case cases[] = {
      {"nothing scored", "-5,0", {"", ""}, "no data", "no data", "no data", "no data"},
      {"clean, no errors", "none", {kText, kText}, "below at every point", "below at every point", "below every SNR",
       "below every SNR"},
      // One garbled in 32 characters: 3.1 %, above 1 %, below 5 %.
      {"clean, between the levels", "none", {kText, "THE QUICK BRXWN FOX\n"}, "not reached", "below at every point",
       "not reached", "below every SNR"},
      {"clean, above both", "none", {kText, "THE QUICK\n"}, "not reached", "not reached", "not reached",
       "not reached"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTempDir dir;
    test::WriteBytes(dir / "fox.txt", kText);
    const fs::path sweep = dir / "sweep";
    ASSERT_EQ(RunSweep({"make", "--text", (dir / "fox.txt").string(), "--snr", c.snr, "--seeds", "2", "--no-audio",
                        "--out", sweep.string()})
                  .status,
              0);
    for (const std::string& id : RecordingIds(sweep)) {
      const std::string& printout = c.printouts[id.back() == '1' ? 0 : 1];
      if (printout.empty())
        Record(sweep, "d", id, 1, "exit status 1");
      else
        Printout(sweep, "d", id, printout);
    }
    const test::TRun report = RunSweep({"report", sweep.string(), "--json", (dir / "r.json").string(), "--html",
                                        (dir / "r.html").string()});
    // No distance from the ideal detector either, nor a floor without an SNR: "-".
    EXPECT_EQ(CrossingRow(report.out, "d"), c.text1 + " " + c.text5 + " - - -") << report.out << report.err;
    const json crossings = json::parse(test::ReadBytes(dir / "r.json"))["curves"][0]["crossings"];
    EXPECT_EQ(crossings[0]["result"], c.json1);
    EXPECT_EQ(crossings[1]["result"], c.json5);
    EXPECT_TRUE(crossings[0]["snr_db"].is_null());
    EXPECT_TRUE(crossings[0]["from_ideal"].is_null());
    EXPECT_TRUE(json::parse(test::ReadBytes(dir / "r.json"))["curves"][0]["floor"].is_null());
    EXPECT_NE(test::ReadBytes(dir / "r.html").find("<td>" + c.text1 + "</td><td>" + c.text5 + "</td>"),
              std::string::npos);
  }
}

// Tables and headings are left out where they would have no rows: a sweep of noise alone
// has no curve, crossing or comparison; two decoders that printed no recording in common
// have a comparison that says so, without an empty table.
TEST(ReportCommand, LeavesOutWhatHasNoRows) {
  struct Case {
    const char* name;
    std::string channels;
    std::vector<std::string> shown, left;  // in the terminal report; on the page
    std::vector<std::string> pageShown, pageLeft;
  };
  const Case cases[] = {
      {"noise alone",
       "noise",
       {"Printed on noise alone"},
       {"CER against SNR", "SNR where the CER falls", "Paired comparison", "From ideal"},
       {"<h2>Printed on noise alone</h2>"},
       {"<h2>CER against SNR</h2>", "<h2>Curves</h2>", "<h2>Where the CER falls", "<h2>Paired comparison"}},
      {"nothing printed by both",
       "awgn",
       {"CER against SNR", "SNR where the CER falls", "Paired comparison, A = a, B = b",
        "awgn: no recording printed by both"},
       {"CER A"},
       {"<h2>Curves</h2>", "<h2>Paired comparison", "no recording printed by both"},
       {"<th>CER A</th>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTempDir dir;
    const fs::path sweep = MakeSweep(dir, c.channels);
    const std::vector<std::string> ids = RecordingIds(sweep);
    // "a" prints the seed-1 recordings, "b" the others: none in common.
    for (const std::string& id : ids) Printout(sweep, id.back() == '1' ? "a" : "b", id, c.channels == "noise" ? "EE" : kText);
    const test::TRun report = RunSweep({"report", sweep.string(), "--html", (dir / "r.html").string()});
    for (const std::string& words : c.shown) EXPECT_NE(report.out.find(words), std::string::npos) << words << report.out;
    for (const std::string& words : c.left) EXPECT_EQ(report.out.find(words), std::string::npos) << words << report.out;
    const std::string page = test::ReadBytes(dir / "r.html");
    for (const std::string& words : c.pageShown) EXPECT_NE(page.find(words), std::string::npos) << words;
    for (const std::string& words : c.pageLeft) EXPECT_EQ(page.find(words), std::string::npos) << words;
  }
}

// --compare takes two decoders as A,B, read at the comma that splits it into two of
// them, or as two --compare, each a whole name: the one way to name a decoder whose name
// holds a comma where A,B could be read twice.
TEST(ReportCommand, CompareNamesDecodersWithCommas) {
  TTempDir dir;
  const fs::path sweep = MakeSweep(dir);
  for (const char* decoder : {"a", "b", "a,b", "b,a"}) Printout(sweep, decoder, "fox_awgn_snr0_seed1", kText);
  struct Case {
    std::vector<std::string> compare;
    int status;
    std::string says;  // in the output, or in the message
  };
  const Case cases[] = {
      {{"a,b"}, 3, "A = a, B = b:"},
      {{"a,b,b"}, 3, "A = a,b, B = b:"},
      {{"a,b", "a"}, 3, "A = a,b, B = a:"},
      {{"b,a", "a,b"}, 3, "A = b,a, B = a,b:"},
      {{"a,b,a"}, 2, "--compare: 'a,b,a' names two decoders in more than one way; give each with a --compare of its own"},
      {{"a", "a"}, 2, "--compare: give two different decoders"},
      {{"a", "c"}, 2, "--compare: 'a' and 'c' are not two of the decoders in the folder"},
      {{"a", "b", "a,b"}, 2, "--compare: give two decoders, as A,B or as two --compare"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"report", sweep.string()};
    for (const std::string& name : c.compare) args.insert(args.end(), {"--compare", name});
    const test::TRun report = RunSweep(args);
    EXPECT_EQ(report.status, c.status) << c.says << report.err;
    EXPECT_NE((c.status == 2 ? report.err : report.out).find(c.says), std::string::npos) << report.out << report.err;
  }
}

}  // namespace
}  // namespace varnock::sweep
