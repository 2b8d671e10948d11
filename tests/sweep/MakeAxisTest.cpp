// make's chains (--channel items joined with +) and sweeps along a number of the channel
// (--axis), through the built binary: which combinations it takes and what it says of the
// others, the ids and axis points in the manifest, the points of one seed sharing their
// noise, and the manifest read back as written.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "SweepTestSupport.h"
#include "common/Number.h"
#include "folder/Manifest.h"
#include "make/Lists.h"
#include "make/Plan.h"
#include "platform/UsageError.h"

namespace varnock::sweep::make {
namespace {

using nlohmann::json;
using test::RunSweep;
using test::TTempDir;

// Builds a make command that reads t.txt and writes the folder out, both under dir. The caller
// must write t.txt first; its name without the extension is the t that starts the expected ids.
// The extra arguments go last.
std::vector<std::string> MakeArgs(const TTempDir& dir, const std::string& out, std::vector<std::string> more) {
  std::vector<std::string> args{"make", "--text", (dir / "t.txt").string(), "--idle", "0", "--out", (dir / out).string()};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// Keeps the manifest's order, so comparing the result with a list checks the sequence of the
// recordings as well as their names.
std::vector<std::string> Ids(const json& manifest) {
  std::vector<std::string> ids;
  for (const json& r : manifest["recordings"]) ids.push_back(r["id"].get<std::string>());
  return ids;
}

// Runs make on each case and compares the ids in the manifest. An id joins the text's name, the
// channel with its + and : turned into -, the SNR or clean, the axis value if there is one, and
// the seed.
TEST(MakeAxis, TakesChainsAndAxesAndNamesEachRecording) {
  TTempDir dir;
  test::WriteBytes(dir / "t.txt", "RY");
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> ids;
  };
  // A range includes both ends, so 0.5:1.5:0.5 gives three points. In the last case two channels,
  // two values and two seeds give eight recordings: the seed changes fastest, then the value, then
  // the channel. Values keep the order they were given in, so 2.5 comes before 0.
  const Case cases[] = {
      {{"--channel", "poor+custom:1:2", "--snr", "0"}, {"t_poor-custom-1-2_snr0_seed1"}},
      {{"--channel", "custom:2:SPREAD_HZ", "--axis", "SPREAD_HZ=0.5:1.5:0.5", "--snr", "10"},
       {"t_custom-2-SPREAD_HZ_snr10_SPREAD_HZ0.5_seed1", "t_custom-2-SPREAD_HZ_snr10_SPREAD_HZ1_seed1",
        "t_custom-2-SPREAD_HZ_snr10_SPREAD_HZ1.5_seed1"}},
      // Texts x channels x values x seeds; --snr none for a clean curve.
      {{"--channel", "custom:DELAY_MS:1,good+custom:DELAY_MS:0.2", "--axis", "DELAY_MS=2.5,0", "--snr", "none",
        "--seeds", "2"},
       {"t_custom-DELAY_MS-1_clean_DELAY_MS2.5_seed1", "t_custom-DELAY_MS-1_clean_DELAY_MS2.5_seed2",
        "t_custom-DELAY_MS-1_clean_DELAY_MS0_seed1", "t_custom-DELAY_MS-1_clean_DELAY_MS0_seed2",
        "t_good-custom-DELAY_MS-0.2_clean_DELAY_MS2.5_seed1", "t_good-custom-DELAY_MS-0.2_clean_DELAY_MS2.5_seed2",
        "t_good-custom-DELAY_MS-0.2_clean_DELAY_MS0_seed1", "t_good-custom-DELAY_MS-0.2_clean_DELAY_MS0_seed2"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> more = c.args;
    // The ids come from the manifest, which is written without audio too, so the cases need not
    // produce any samples.
    more.push_back("--no-audio");
    const test::TRun run = RunSweep(MakeArgs(dir, "good", more));
    // A failed run ends the test here, before the next line tries to parse a manifest that may not
    // exist.
    ASSERT_EQ(run.status, 0) << c.args[1] << "\n" << run.err;
    EXPECT_EQ(Ids(json::parse(test::ReadBytes(dir / "good/manifest.json"))), c.ids);
    // The cases share one folder name; removing it makes sure that the next manifest read was
    // written by its own run.
    std::filesystem::remove_all(dir / "good");
  }
}

// A refusal has three parts, checked for each case: exit status 2, the reason on the error output
// after the program's name, and no output folder left behind.
TEST(MakeAxis, RefusesBadChainsAndAxesSayingWhy) {
  TTempDir dir;
  test::WriteBytes(dir / "t.txt", "RY");
  struct Case {
    std::vector<std::string> args;
    // Searched for as a part of the error output, so it may stop before the message ends, as the
    // entry for the unknown channel does in the middle of the list of names.
    const char* says;
  };
  // Some entries fail only once the list is expanded. 1,0.5:1:0.5 holds 1 both by itself and as
  // the end of the range, so it counts as listed twice. 100:100.5:0.5 starts with 100, which is
  // still allowed, so the message must name 100.5.
  const Case cases[] = {
      {{"--channel", "poor+", "--snr", "0"}, "--channel: an empty part in 'poor+' (join channels with one +)"},
      {{"--channel", "poor+bad", "--snr", "0"}, "--channel: unknown channel 'bad' in 'poor+bad' (awgn, good"},
      {{"--channel", "poor+custom:1", "--snr", "0"},
       "--channel: a custom channel is custom:DELAY_MS:SPREAD_HZ: 'custom:1' in 'poor+custom:1'"},
      {{"--channel", "poor+custom:1:0", "--snr", "0"}, "--channel poor+custom:1:0: the Doppler spread must be above 0"},
      {{"--channel", "custom:2:SPREAD_HZ", "--snr", "0"},
       "--channel: SPREAD_HZ in 'custom:2:SPREAD_HZ' stands for a number: give one, or sweep it with --axis "
       "SPREAD_HZ=LIST"},
      {{"--channel", "custom:2:SPREAD_HZ", "--axis", "SPREAD_HZ", "--snr", "0"},
       "--axis: expected NAME=LIST, e.g. SPREAD_HZ=0.5:5:0.5: 'SPREAD_HZ'"},
      {{"--channel", "custom:2:SPREAD_HZ", "--axis", "SPREAD=1", "--snr", "0"},
       "--axis: SPREAD is no number of a channel's form (DELAY_MS, SPREAD_HZ"},
      {{"--channel", "custom:2:SPREAD_HZ", "--axis", "SPREAD_HZ=1,x", "--snr", "0"},
       "--axis SPREAD_HZ: not a number (at most 6 decimals): 'x'"},
      {{"--channel", "custom:2:SPREAD_HZ", "--axis", "SPREAD_HZ=none", "--snr", "0"},
       "--axis SPREAD_HZ: not a number (at most 6 decimals): 'none'"},
      {{"--channel", "custom:2:SPREAD_HZ", "--axis", "SPREAD_HZ=2:1:1", "--snr", "0"},
       "--axis SPREAD_HZ: a range is FROM:TO:STEP with FROM <= TO and STEP > 0: '2:1:1'"},
      {{"--channel", "custom:2:SPREAD_HZ", "--axis", "SPREAD_HZ=1,0.5:1:0.5", "--snr", "0"},
       "--axis SPREAD_HZ: 1 is listed twice"},
      {{"--channel", "custom:2:SPREAD_HZ", "--axis", "SPREAD_HZ=1:2:1:3", "--snr", "0"},
       "--axis SPREAD_HZ: expected a number, FROM:TO:STEP: '1:2:1:3'"},
      {{"--channel", "custom:2:SPREAD_HZ", "--axis", "SPREAD_HZ=1,2", "--snr", "0,10"},
       "--snr: with --axis give one SNR or none, as a curve is along one axis: '0,10'"},
      {{"--channel", "custom:2:SPREAD_HZ", "--axis", "SPREAD_HZ=1,2"},
       "--snr: give the one SNR of the --axis sweep, e.g. 10 or none"},
      {{"--channel", "custom:2:SPREAD_HZ,poor", "--axis", "SPREAD_HZ=1,2", "--snr", "0"},
       "--axis SPREAD_HZ: every channel must hold SPREAD_HZ in place of its number (custom:DELAY_MS:SPREAD_HZ, "
       "qrm-full:OFFSET_HZ:LEVEL_DB:BAUD:SHIFT_HZ:STOP_BITS:SPREAD_HZ, selective:SPREAD_HZ); 'poor' does not"},
      {{"--channel", "custom:SPREAD_HZ:1", "--axis", "SPREAD_HZ=1,2", "--snr", "0"},
       "--axis SPREAD_HZ: 'custom:SPREAD_HZ:1' has it in the place of DELAY_MS (custom:DELAY_MS:SPREAD_HZ)"},
      {{"--channel", "custom:1:SPREAD_HZ+custom:2:SPREAD_HZ", "--axis", "SPREAD_HZ=1,2", "--snr", "0"},
       "--axis SPREAD_HZ: 'custom:1:SPREAD_HZ+custom:2:SPREAD_HZ' holds SPREAD_HZ more than once; a curve varies "
       "one number"},
      {{"--channel", "custom:2:SPREAD_HZ,custom:2:SPREAD_HZ", "--axis", "SPREAD_HZ=1", "--snr", "0"},
       "--channel: custom:2:SPREAD_HZ is listed twice"},
      // Each value is checked as the kind checks its numbers, before anything is made.
      {{"--channel", "custom:2:SPREAD_HZ", "--axis", "SPREAD_HZ=0:1:0.5", "--snr", "0"},
       "--axis SPREAD_HZ=0 in custom:2:SPREAD_HZ: the Doppler spread must be above 0 and at most 100 Hz"},
      {{"--channel", "custom:2:SPREAD_HZ", "--axis", "SPREAD_HZ=100:100.5:0.5", "--snr", "0"},
       "--axis SPREAD_HZ=100.5 in custom:2:SPREAD_HZ: the Doppler spread must be above 0 and at most 100 Hz"},
      {{"--channel", "poor+custom:DELAY_MS:1", "--axis", "DELAY_MS=-1", "--snr", "0"},
       "--axis DELAY_MS=-1 in poor+custom:DELAY_MS:1: the path delay must be 0 to 100 ms"},
  };
  for (const Case& c : cases) {
    const test::TRun run = RunSweep(MakeArgs(dir, "bad", c.args));
    // Joined into one string to tell in a failure message which case it was, as the loop goes on
    // after a failed expectation.
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    EXPECT_EQ(run.status, 2) << joined;
    EXPECT_NE(run.err.find(std::string("varnock-sweep: ") + c.says), std::string::npos) << joined << "\n" << run.err;
    // No case may create this folder, so unlike the accepted runs above there is nothing to remove
    // between them.
    EXPECT_FALSE(std::filesystem::exists(dir / "bad")) << joined;
  }
  // Run without MakeArgs, which would add --text and --idle to the command; here --axis should be
  // what clashes with --suite.
  const test::TRun suite = RunSweep({"make", "--suite", "standard", "--axis", "SPREAD_HZ=1", "--out", (dir / "bad").string()});
  EXPECT_EQ(suite.status, 2);
  EXPECT_NE(suite.err.find("--axis cannot be given with it"), std::string::npos) << suite.err;
}

// The noise of a float recording: the noisy samples minus the clean ones of the same point.
std::vector<double> Noise(const std::filesystem::path& noisy, const std::filesystem::path& clean) {
  const test::TAudio a = test::ReadAudio(noisy), b = test::ReadAudio(clean);
  EXPECT_EQ(a.float32.size(), b.float32.size());
  // A difference in length is reported above but does not stop the function, so the shorter length
  // keeps both reads in range.
  std::vector<double> noise(std::min(a.float32.size(), b.float32.size()));
  // Both samples are widened before the subtraction, so it adds no float rounding of its own to
  // the small difference.
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = double(a.float32[i]) - double(b.float32[i]);
  return noise;
}

// Compares over the shorter length and ignores the rest. If either input is empty the result is 0,
// which by itself looks like a perfect match.
double MaxDifference(const std::vector<double>& a, const std::vector<double>& b) {
  double most = 0;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) most = std::max(most, std::abs(a[i] - b[i]));
  return most;
}

// Makes the same two-point, two-seed sweep with noise and without, and subtracts one from the
// other to get each recording's noise. A third run gives the spread of 3 directly in the channel,
// as the reference for the sweep's second point.
TEST(MakeAxis, PointsOfOneSeedShareTheirNoiseAndEachIsTheChannelWithItsNumber) {
  TTempDir dir;
  test::WriteBytes(dir / "t.txt", "CQ CQ DE TEST\n");
  // The noisy and the clean run share these arguments and differ in the SNR alone, otherwise their
  // difference would hold more than the noise.
  const std::vector<std::string> axis{"--channel", "custom:2:SPREAD_HZ", "--axis", "SPREAD_HZ=0.5,3", "--seeds", "2",
                                      "--format", "wav-float"};
  auto with = [&](std::vector<std::string> more) {
    more.insert(more.begin(), axis.begin(), axis.end());
    return more;
  };
  ASSERT_EQ(RunSweep(MakeArgs(dir, "noisy", with({"--snr", "10"}))).status, 0);
  ASSERT_EQ(RunSweep(MakeArgs(dir, "clean", with({"--snr", "none"}))).status, 0);
  // Has no axis, so it holds two recordings, seed 1 and seed 2. They are compared with entries 2
  // and 3 of the noisy sweep.
  ASSERT_EQ(RunSweep(MakeArgs(dir, "fixed", {"--channel", "custom:2:3", "--snr", "10", "--seeds", "2", "--format",
                                             "wav-float"})).status, 0);
  const json noisy = json::parse(test::ReadBytes(dir / "noisy/manifest.json"));
  const json clean = json::parse(test::ReadBytes(dir / "clean/manifest.json"));
  const json fixed = json::parse(test::ReadBytes(dir / "fixed/manifest.json"));
  // Two values times two seeds. The fixed indices below rely on this count.
  ASSERT_EQ(noisy["recordings"].size(), 4u);

  // 0.5 Hz seed 1, seed 2, then 3 Hz seed 1, seed 2.
  std::vector<std::vector<double>> noise;
  for (std::size_t i = 0; i < 4; ++i) {
    const json& r = noisy["recordings"][i];
    // The name keeps SPREAD_HZ as it was typed, while the spread field and the axis entry hold the
    // number of this point.
    EXPECT_EQ(r["channel"]["name"], "custom:2:SPREAD_HZ");
    EXPECT_EQ(r["channel"]["doppler_spread_hz"], i < 2 ? 0.5 : 3.0);
    EXPECT_EQ(r["axis"], json({{"parameter", "SPREAD_HZ"}, {"unit", "Hz"}, {"value", i < 2 ? 0.5 : 3.0}}));
    EXPECT_EQ(r["snr_db"], 10.0);
    const std::string file = r["file"].get<std::string>();
    // Pairs the noisy and the clean recording by index, which works because both sweeps list their
    // points in the same order.
    noise.push_back(Noise(dir / "noisy" / file, dir / "clean" / clean["recordings"][i]["file"].get<std::string>()));
  }
  // Float samples are stored rounded to 24 bits: about 1e-9 here, against a noise RMS near 6e-3.
  const double rms = std::sqrt(test::MeanSquare(noise[0]));
  // Without this lower bound, two runs with no noise at all would pass the comparisons that expect
  // equal noise.
  EXPECT_GT(rms, 1e-3);
  // Entries 0 and 2 are seed 1 at 0.5 Hz and at 3 Hz. The limit lies well above the rounding of
  // the stored samples and far below the noise itself, so a different noise sequence would exceed
  // it.
  EXPECT_LT(MaxDifference(noise[0], noise[2]), 1e-6) << "seed 1: the noise moved with the spread";
  EXPECT_LT(MaxDifference(noise[1], noise[3]), 1e-6) << "seed 2: the noise moved with the spread";
  // Entries 0 and 1 have the same spread but different seeds. The largest gap between two
  // unrelated noises is well above the RMS of one, so this fails if the seed does not reach the
  // noise.
  EXPECT_GT(MaxDifference(noise[0], noise[1]), rms) << "the seeds' noises should differ";
  // The spread reached the fading: the clean points differ.
  EXPECT_NE(clean["recordings"][0]["sha256"], clean["recordings"][2]["sha256"]);
  // And the point is the channel given with that number: the same samples.
  for (std::size_t seed = 0; seed < 2; ++seed)
    EXPECT_EQ(noisy["recordings"][2 + seed]["sha256"], fixed["recordings"][seed]["sha256"]) << "seed " << seed + 1;
}

// Writes one manifest with an axis and one without, reads both through ReadManifest and checks the
// resulting objects. Writing them again must then give the same bytes, which would show a field
// that was lost or formatted differently.
TEST(MakeAxis, ChainsAndAxisPointsReadBackAsWritten) {
  TTempDir dir;
  test::WriteBytes(dir / "t.txt", "RY");
  ASSERT_EQ(RunSweep(MakeArgs(dir, "axis", {"--channel", "poor+custom:1:SPREAD_HZ+noise,custom:0.5:SPREAD_HZ",
                                            "--axis", "SPREAD_HZ=0.25,1", "--snr", "-3", "--no-audio"}))
                .status,
            0);
  ASSERT_EQ(RunSweep(MakeArgs(dir, "plain", {"--channel", "good+poor,flutter", "--snr", "0", "--no-audio"})).status, 0);

  const TManifest axis = ReadManifest(dir / "axis");
  // Two channels times two values, channel first: entry 1 is the chain at 1 Hz and entry 2 is the
  // single custom channel at 0.25 Hz.
  ASSERT_EQ(axis.recordings.size(), 4u);
  const TRecording& chain = axis.recordings[1];
  EXPECT_EQ(chain.id, "t_poor-custom-1-SPREAD_HZ-noise_snr-3_SPREAD_HZ1_seed1");
  EXPECT_EQ(chain.channel.name, "poor+custom:1:SPREAD_HZ+noise");
  // One impairment for each part between the + signs, in the order written: poor, the custom
  // channel, noise.
  ASSERT_EQ(chain.channel.impairments.size(), 3u);
  EXPECT_EQ(chain.channel.impairments[0]->Model(), "watterson");
  EXPECT_EQ(chain.channel.impairments[2]->Model(), "noise");
  // The noise part makes the whole chain report NoSignal(), although the two parts before it are
  // fading channels.
  EXPECT_TRUE(chain.NoSignal());
  EXPECT_EQ(chain.axis, (TAxisPoint{"SPREAD_HZ", "Hz", 1.0}));
  EXPECT_EQ(axis.recordings[2].axis, (TAxisPoint{"SPREAD_HZ", "Hz", 0.25}));
  // A channel with one part reports that part's model; the two-part channel of the plain manifest
  // below reports chain instead.
  EXPECT_EQ(axis.recordings[2].channel.Model(), "watterson");

  const TManifest plain = ReadManifest(dir / "plain");
  ASSERT_EQ(plain.recordings.size(), 2u);
  EXPECT_EQ(plain.recordings[0].id, "t_good-poor_snr0_seed1");
  EXPECT_EQ(plain.recordings[0].channel.Model(), "chain");
  EXPECT_EQ(plain.recordings[0].channel.impairments.size(), 2u);
  // A recording made without --axis reads back with an empty axis, not with a point of value 0.
  EXPECT_FALSE(plain.recordings[0].axis);
  // Read and written again, both manifests are the bytes they were.
  for (const char* folder : {"axis", "plain"})
    EXPECT_EQ(ManifestText(ReadManifest(dir / folder)), test::ReadBytes(dir / folder / "manifest.json")) << folder;
  // Without --axis no recording has the field at all.
  EXPECT_EQ(test::ReadBytes(dir / "plain/manifest.json").find("\"axis\""), std::string::npos);
}

// Tests the list functions directly, without running the program.
TEST(Lists, AxisValuesStepExactlyAndAreTheNumbersAsWritten) {
  const TAxis axis = ParseAxis("SPREAD_HZ=0.1:0.3:0.1,7");
  EXPECT_EQ(axis.parameter, "SPREAD_HZ");
  // Values are whole millionths, so 0.1 is 100000. Adding the step as an integer lands exactly on
  // 300000 and keeps the end of the range, where repeated addition of 0.1 in floating point can
  // miss 0.3.
  EXPECT_EQ(axis.values, (std::vector<std::int64_t>{100000, 200000, 300000, 7000000}));
  // The value a channel gets is the number its form would have read from the same text.
  for (const std::int64_t value : axis.values) EXPECT_EQ(AxisValue(value), ParseNumber(AxisValueText(value))) << value;
  // The text form keeps the sign and drops the trailing zeros of the six decimals.
  EXPECT_EQ(AxisValueText(-2500000), "-2.5");

  // 300000 millionths is 0.3, which takes the place of DELAY_MS in both channels.
  const std::vector<TChannelOnAxis> channels = ParseChannelList("custom:DELAY_MS:0.7,moderate+custom:DELAY_MS:2", "DELAY_MS", 300000);
  ASSERT_EQ(channels.size(), 2u);
  EXPECT_EQ(channels[0].parameter.unit, "ms");
  // The name still says DELAY_MS after the number has been put in, which is what lets the points
  // of a curve share one channel name.
  EXPECT_EQ(channels[1].channel.name, "moderate+custom:DELAY_MS:2");
  ASSERT_EQ(channels[1].channel.impairments.size(), 2u);
  // Must hold a value before it is read below. The delay is then 0.3 from the axis and the spread
  // 0.7 from the channel's own text, compared exactly and not within a tolerance.
  const auto form = channels[0].channel.ClosedForm();
  ASSERT_TRUE(form);
  EXPECT_EQ(form->delayMs, 0.3);
  EXPECT_EQ(form->spreadHz, 0.7);
  // Today's ids: the axis adds to them only where there is one.
  EXPECT_EQ(RecordingId("fox", {channels[1].channel, 0, std::nullopt}, 1), "fox_moderate-custom-DELAY_MS-2_snr0_seed1");
  // The SNR is in millionths as well: -12000000 gives snr-12, and an absent SNR gives clean in the
  // next check.
  EXPECT_EQ(RecordingId("fox", {*StandardChannel("poor"), -12000000, std::nullopt}, 2), "fox_poor_snr-12_seed2");
  // The value in the id comes from the step passed in, not from the channel: this channel was
  // built with 0.3, yet the id ends in -0.5 and the seed.
  EXPECT_EQ(RecordingId("fox", {channels[0].channel, std::nullopt, TAxisStep{"DELAY_MS", "ms", -500000}}, 3),
            "fox_custom-DELAY_MS-0.7_clean_DELAY_MS-0.5_seed3");
}

}  // namespace
}  // namespace varnock::sweep::make
