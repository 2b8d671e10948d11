// varnock-sweep report on sweeps along a channel's number other than the SNR, made
// without audio and placed on their axis here (as make --axis writes them): the crossings
// in either direction in the axis's unit, the floor, the distance from the measured ideal
// detector, the axis named with its unit in every output, and the channels refused for
// mixing axes.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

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
constexpr int kSeedsPerValue = 4;                      // 64 characters per point

// A printout of kText that misses `errors` of its characters (0, 1, 2 or 8).
std::string Printed(int errors) {
  switch (errors) {
    case 0: return kText;
    case 1: return "THE QUICK BROWN FO\n";
    case 2: return "THE QUICK BROWN F\n";
    default: return "THE QUICK\n";
  }
}

json ReadManifest(const fs::path& sweep) { return json::parse(test::ReadBytes(sweep / "manifest.json")); }

// kText at `snrs`, kSeedsPerValue seeds for each of `values`, the recordings placed on the
// axis `parameter` of channel `channel` by seed: seeds 1-4 at the first value, and so on.
fs::path MakeAxisSweep(const TTempDir& dir, const std::string& channel, const std::string& parameter,
                       const std::string& unit, const std::vector<double>& values, const std::string& snrs = "5") {
  test::WriteBytes(dir / "fox.txt", kText);
  const fs::path sweep = dir / "sweep";
  const test::TRun made =
      RunSweep({"make", "--text", (dir / "fox.txt").string(), "--snr", snrs, "--seeds",
                std::to_string(kSeedsPerValue * values.size()), "--no-audio", "--out", sweep.string()});
  EXPECT_EQ(made.status, 0) << made.err;
  json manifest = ReadManifest(sweep);
  for (json& r : manifest["recordings"]) {
    r["channel"]["name"] = channel;
    const std::size_t at = (r["seed"].get<std::size_t>() - 1) / kSeedsPerValue;
    r["axis"] = {{"parameter", parameter}, {"unit", unit}, {"value", values[at]}};
  }
  test::WriteBytes(sweep / "manifest.json", manifest.dump(2));
  return sweep;
}

// Decoder `decoder`'s printouts: errors[value][seed within the value]; by the built-in
// ideal detector when `ideal`.
void PrintAlongTheAxis(const fs::path& sweep, const std::string& decoder,
                       const std::vector<std::vector<int>>& errors, bool ideal = false) {
  fs::create_directories(sweep / decoder);
  const json manifest = ReadManifest(sweep);
  for (const json& r : manifest["recordings"]) {
    const std::size_t seed = r["seed"].get<std::size_t>() - 1;
    const std::string id = r["id"].get<std::string>();
    test::WriteBytes(sweep / decoder / (id + ".txt"), Printed(errors[seed / kSeedsPerValue][seed % kSeedsPerValue]));
    if (!ideal) continue;
    TDecodeRecord record;
    record.decoder = decoder;
    record.recording = id;
    record.command = "ideal";
    record.exitStatus = 0;
    WriteDecodeRecord(sweep / decoder / (id + ".json"), record);
  }
}

// The cells of `decoder`'s row in the crossings' table, after the decoder and channel.
std::string CrossingRow(const std::string& out, const std::string& decoder) {
  return test::TableRow(out, "SNR or axis value where the CER reaches", decoder);
}

// Per case one decoder "d" (and, in one, the ideal detector) at three values of an axis.
// Along a rising axis the crossing is the value below which the CER stays at or below the
// level, along a falling one the value above which it does; 1 % sits 0.82193 of the way
// from the point above it (3.125 %) to the one at 0 (taken as half an error in 64,
// 0.78 %), 5 % 0.83048 of the way from 50 % to 3.125 %.
TEST(ReportAxis, CrossingsFloorAndLimitInEitherDirection) {
  struct Case {
    const char* name;
    std::string channel, parameter, unit;
    std::vector<double> values;
    std::vector<std::vector<int>> d;      // errors per value and seed
    std::vector<std::vector<int>> ideal;  // empty: the ideal detector not run
    std::string direction;
    std::string row;  // d's crossings, distances, limit and floor in the terminal
    std::string label;  // the chart's horizontal axis
  };
  const std::vector<int> none = {0, 0, 0, 0}, few = {1, 1, 0, 0}, half = {8, 8, 8, 8};
  const Case cases[] = {
      // The CER rises with the interferer's level. The ideal detector reaches 1 % at
      // 1.78 dB (0.82193 of the way down from 10 dB to 0 dB), 10 dB above d's -8.22 dB:
      // d needs the interferer 10 dB weaker.
      {"rising with the level", "qrm:250:LEVEL_DB", "LEVEL_DB", "dB", {-10, 0, 10}, {none, few, half},
       {none, none, few}, "rising",
       "-8.2 dB 1.7 dB +10.0 dB - ideal detector, measured 0.0000 (0.0000 to 0.0566) at -10 dB",
       "interferer's power relative to ours, LEVEL_DB (dB)"},
      // The CER falls as a filter widens; no ideal detector, no closed form: no limit.
      {"falling with the width", "if:WIDTH_HZ", "WIDTH_HZ", "Hz", {250, 500, 1000}, {half, few, none}, {}, "falling",
       "911.0 Hz 457.6 Hz - - none 0.0000 (0.0000 to 0.0566) at 1000 Hz",
       "-3 dB width of the receiver's IF filter, WIDTH_HZ (Hz)"},
      // Above 1 % even at the easy end: not reached, and the floor shows it. A number no
      // kind of this program has is named by itself on the chart.
      {"not reached", "tilt:TILT_DB", "TILT_DB", "dB", {-10, 0, 10}, {few, half, half}, {}, "rising",
       "not reached -8.3 dB - - none 0.0313 (0.0086 to 0.1070) at -10 dB", "TILT_DB (dB)"},
      // At or below 5 % even at the hard end (the highest spread here): the crossing lies
      // above it. And a kind of the table names its number on the chart.
      {"below everywhere", "custom:1:SPREAD_HZ", "SPREAD_HZ", "Hz", {0.5, 1, 2}, {none, none, few}, {}, "rising",
       "1.2 Hz above 2 Hz - - none 0.0000 (0.0000 to 0.0566) at 0.5 Hz",
       "Doppler spread of each path, as 2 sigma, SPREAD_HZ (Hz)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTempDir dir;
    const fs::path sweep = MakeAxisSweep(dir, c.channel, c.parameter, c.unit, c.values);
    PrintAlongTheAxis(sweep, "d", c.d);
    if (!c.ideal.empty()) PrintAlongTheAxis(sweep, "ideal", c.ideal, true);
    const test::TRun report = RunSweep({"report", sweep.string(), "--json", (dir / "r.json").string(), "--csv",
                                        (dir / "r.csv").string(), "--html", (dir / "r.html").string()});
    ASSERT_EQ(report.status, 0) << report.err;
    EXPECT_EQ(CrossingRow(report.out, "d"), c.row) << report.out;

    const json doc = json::parse(test::ReadBytes(dir / "r.json"));
    const json& curve = doc["curves"][0];
    ASSERT_EQ(curve["decoder"], "d");
    EXPECT_EQ(curve["axis"], json({{"parameter", c.parameter},
                                   {"unit", c.unit},
                                   {"label", c.label},
                                   {"snr_db", 5.0},
                                   {"direction", c.direction}}));
    ASSERT_EQ(curve["points"].size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(curve["points"][k]["value"], c.values[k]);
      EXPECT_EQ(curve["points"][k]["snr_db"], 5.0);
    }
    EXPECT_EQ(curve["floor"]["value"], c.direction == "rising" ? c.values.front() : c.values.back());
    EXPECT_TRUE(curve["crossings"][0]["snr_db"].is_null());
    EXPECT_TRUE(curve["crossings"][0]["from_closed_form"].is_null());  // none along an axis
    EXPECT_EQ(curve["limit"], c.ideal.empty() ? json() : json("ideal detector, measured"));
    EXPECT_EQ(doc["printouts"][0]["axis"]["parameter"], c.parameter);

    // The CSV's axis columns and floor, appended after today's.
    const std::string csv = test::ReadBytes(dir / "r.csv");
    EXPECT_NE(csv.find(",extra_per_minute,axis_parameter,axis_unit,axis_value,floor_cer,floor_cer_low,"
                       "floor_cer_high\n"),
              std::string::npos);
    EXPECT_NE(csv.find("," + c.parameter + "," + c.unit + ","), std::string::npos) << csv;

    // The page names the axis with its unit under each chart, and says why there is no closed form.
    const std::string page = test::ReadBytes(dir / "r.html");
    std::string escaped;  // as the page writes an apostrophe
    for (const char ch : c.label) escaped += ch == '\'' ? std::string("&#39;") : std::string(1, ch);
    EXPECT_NE(page.find(">" + escaped + "<"), std::string::npos) << c.label;
    EXPECT_NE(page.find("no closed form holds along " + c.parameter), std::string::npos);
    EXPECT_NE(page.find("<th>Value</th>"), std::string::npos);
    EXPECT_NE(page.find("12 recordings, SNR 5 dB, 12 seeds"), std::string::npos);
  }
}

// The rising case in detail: the crossings as numbers, the distance's sign and unit, the
// ideal detector's own "below" at the hard end, and the comparison's rows by axis value.
TEST(ReportAxis, DistanceFromTheMeasuredIdealDetectorAndTheComparisonAlongTheAxis) {
  TTempDir dir;
  const fs::path sweep = MakeAxisSweep(dir, "qrm:250:LEVEL_DB", "LEVEL_DB", "dB", {-10, 0, 10});
  const std::vector<int> none = {0, 0, 0, 0}, few = {1, 1, 0, 0}, half = {8, 8, 8, 8};
  PrintAlongTheAxis(sweep, "d", {none, few, half});
  PrintAlongTheAxis(sweep, "ideal", {none, none, few}, true);
  const test::TRun report = RunSweep({"report", sweep.string(), "--json", (dir / "r.json").string()});
  ASSERT_EQ(report.status, 0) << report.err;
  const json doc = json::parse(test::ReadBytes(dir / "r.json"));
  const json& d = doc["curves"][0];
  const json& ideal = doc["curves"][1];
  ASSERT_EQ(ideal["decoder"], "ideal");
  // d: -(0.82193 * 10) for 1 %; 5 % between 0 dB (3.125 %) and 10 dB (50 %).
  EXPECT_NEAR(d["crossings"][0]["value"].get<double>(), -8.2193, 1e-3);
  EXPECT_NEAR(d["crossings"][1]["value"].get<double>(), 10 - 0.83048 * 10, 1e-3);
  EXPECT_NEAR(ideal["crossings"][0]["value"].get<double>(), 10 - 0.82193 * 10, 1e-3);
  EXPECT_EQ(ideal["crossings"][1]["result"], "below every SNR");
  EXPECT_EQ(d["crossings"][0]["from_ideal"]["unit"], "dB");
  EXPECT_EQ(d["crossings"][0]["from_ideal"]["bound"], "exact");
  EXPECT_NEAR(d["crossings"][0]["from_ideal"]["value"].get<double>(), 10, 1e-3);
  EXPECT_TRUE(d["crossings"][1]["from_ideal"].is_null());  // the ideal detector never rises to 5 %
  EXPECT_EQ(CrossingRow(report.out, "ideal"),
            "1.8 dB above 10 dB 0.0 dB - ideal detector, measured 0.0000 (0.0000 to 0.0566) at -10 dB");

  // The comparison: a row per value, the value in its unit, the range summary in it too.
  const json& rows = doc["comparison"]["rows"];
  ASSERT_EQ(rows.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(rows[k]["axis"]["value"], std::vector<double>({-10, 0, 10})[k]);
    EXPECT_EQ(rows[k]["snr_db"], 5.0);
  }
  EXPECT_EQ(rows[2]["verdict"], "b");  // 50 % against 3.1 %
  EXPECT_NE(doc["comparison"]["summary"][0].get<std::string>().find("ideal better at 10 dB"), std::string::npos)
      << doc["comparison"]["summary"];
  EXPECT_NE(report.out.find("CER against SNR or the channel's axis (Value)"), std::string::npos);
}

// Along an axis without noise (clean) the points still have their values: the comparison's
// summary joins neighbouring values with the same verdict into one range.
TEST(ReportAxis, ACleanSweepAlongAnAxisIsOneCurveWithRanges) {
  TTempDir dir;
  const fs::path sweep = MakeAxisSweep(dir, "qrm:250:LEVEL_DB", "LEVEL_DB", "dB", {-10, 0, 10}, "none");
  const std::vector<int> none = {0, 0, 0, 0}, few = {1, 1, 0, 0};
  PrintAlongTheAxis(sweep, "d", {none, few, few});
  PrintAlongTheAxis(sweep, "e", {none, few, few});
  const test::TRun report = RunSweep({"report", sweep.string(), "--json", (dir / "r.json").string()});
  ASSERT_EQ(report.status, 0) << report.err;
  const json doc = json::parse(test::ReadBytes(dir / "r.json"));
  EXPECT_TRUE(doc["curves"][0]["axis"]["snr_db"].is_null());
  EXPECT_EQ(doc["curves"][0]["points"].size(), 3u);
  EXPECT_EQ(doc["comparison"]["summary"][0], "qrm:250:LEVEL_DB: cannot tell at -10 to 10 dB");
  EXPECT_EQ(CrossingRow(report.out, "d"), "-8.2 dB above 10 dB - - none 0.0000 (0.0000 to 0.0566) at -10 dB");
}

// The page says what each channel's chain is: every impairment with its numbers and their
// units, the swept one as the range it takes, white noise alone for awgn.
TEST(ReportAxis, ThePageNamesEachChannelsNumbersWithTheirUnits) {
  struct Case {
    const char* name;
    std::vector<std::string> make;  // after --text, --no-audio and --out
    std::vector<std::string> rows;  // the channels' rows, in order
  };
  const Case cases[] = {
      {"an axis",
       {"--channel", "qrm:250:LEVEL_DB", "--axis", "LEVEL_DB=-10,10", "--snr", "5"},
       {"qrm:250:LEVEL_DB", "qrm: text qso.txt, offset 250 Hz, level -10 to 10 dB"}},
      {"presets, chains and forms",
       {"--channel", "awgn,poor+if500,qrm-full:250:10:50:0:0:1,baud-error:1+drift:10", "--snr", "5"},
       {"awgn", "none: white noise alone", "poor+if500",
        "watterson: delay 2 ms, doppler spread 1 Hz; then if_filter: width 500 Hz", "qrm-full:250:10:50:0:0:1",
        "qrm: text qso.txt, offset 250 Hz, level 10 dB, baud 50 Bd, doppler spread 1 Hz", "baud-error:1+drift:10",
        "baud-error: error 1 %; then drift: drift 10 Hz/min"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTempDir dir;
    test::WriteBytes(dir / "fox.txt", kText);
    const fs::path sweep = dir / "sweep";
    std::vector<std::string> make = {"make", "--text", (dir / "fox.txt").string(), "--no-audio", "--out", sweep.string()};
    make.insert(make.end(), c.make.begin(), c.make.end());
    const test::TRun made = RunSweep(make);
    ASSERT_EQ(made.status, 0) << made.err;
    PrintAlongTheAxis(sweep, "d", {{0}});
    const test::TRun report = RunSweep({"report", sweep.string(), "--html", (dir / "r.html").string()});
    ASSERT_EQ(report.status, 0) << report.err;
    const std::string page = test::ReadBytes(dir / "r.html");
    const std::size_t table = page.find("<h2>Channels</h2>");
    ASSERT_NE(table, std::string::npos);
    std::string expected;
    for (std::size_t k = 0; k < c.rows.size(); k += 2)
      expected += "<tr><td class=\"l\">" + c.rows[k] + "</td><td class=\"l\">" + c.rows[k + 1] + "</td></tr>\n";
    EXPECT_NE(page.find(expected, table), std::string::npos) << page.substr(table, 1200);
  }
}

// A channel's curve has one axis and one SNR: recordings that mix them are refused with
// the channel and two recordings named.
TEST(ReportAxis, RefusesAChannelThatMixesAxes) {
  struct Case {
    const char* name;
    std::string snrs;
    int unplaced;  // recordings left without an axis
    std::string unit2;  // the unit of the second half's axis
    std::string message;
  };
  const Case cases[] = {
      {"an axis and the SNR alone", "5", 1, "dB", "lie along different axes, LEVEL_DB (dB) and the SNR alone"},
      {"two units", "5", 0, "Hz", "lie along different axes, LEVEL_DB (dB) and LEVEL_DB (Hz)"},
      {"two SNRs", "0,5", 0, "dB", "along LEVEL_DB have different SNRs, 0 and 5: a curve along an axis has one SNR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTempDir dir;
    const fs::path sweep = MakeAxisSweep(dir, "qrm:250:LEVEL_DB", "LEVEL_DB", "dB", {0, 10}, c.snrs);
    json manifest = ReadManifest(sweep);
    json& recordings = manifest["recordings"];
    for (std::size_t k = 0; k < recordings.size(); ++k) {
      if (k >= recordings.size() / 2) recordings[k]["axis"]["unit"] = c.unit2;
      if (static_cast<int>(k) >= static_cast<int>(recordings.size()) - c.unplaced) recordings[k].erase("axis");
    }
    test::WriteBytes(sweep / "manifest.json", manifest.dump(2));
    PrintAlongTheAxis(sweep, "d", {{0, 0, 0, 0}, {0, 0, 0, 0}});
    const test::TRun report = RunSweep({"report", sweep.string()});
    EXPECT_EQ(report.status, 2);
    EXPECT_NE(report.err.find("channel 'qrm:250:LEVEL_DB': recordings "), std::string::npos) << report.err;
    EXPECT_NE(report.err.find(c.message), std::string::npos) << report.err;
  }
}

}  // namespace
}  // namespace varnock::sweep
