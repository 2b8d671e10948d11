// varnock-sweep make through the built binary: the manifest and its hashes against
// the files read back with libsndfile, the three formats, the text errors in the
// scorer's words, bad options, --help; and the list parsers' cases.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "SweepTestSupport.h"
#include "make/Lists.h"
#include "platform/UsageError.h"
#include "common/Sha256.h"

namespace varnock::sweep::make {
namespace {

using nlohmann::json;
using test::ReadAudio;
using test::RunSweep;
using test::TTempDir;

// Rebuilds the byte stream that the manifest's sha256 is taken over, from the samples read back
// out of the file. A filled float32 means a float recording; otherwise the 16-bit samples are
// used, so audio with neither gives an empty string. The bytes are made by shifting, lowest first,
// so the result does not depend on the byte order of the machine running the test.
std::string LittleEndianBytes(const test::TAudio& audio) {
  std::string bytes;
  if (!audio.float32.empty()) {
    for (const float f : audio.float32) {
      std::uint32_t u;
      // Copying the bits avoids the undefined behaviour of reading a float through an integer
      // pointer. 1.0f becomes 0x3F800000 and goes out as 00 00 80 3F.
      std::memcpy(&u, &f, 4);
      for (int k = 0; k < 4; ++k) bytes += static_cast<char>(u >> (8 * k));
    }
  } else {
    for (const std::int16_t s : audio.pcm16) {
      // The cast to unsigned comes before the mask and the shift, so a negative sample gives its
      // two's complement bytes: -2 is 0xFFFE and goes out as FE FF.
      bytes += static_cast<char>(static_cast<std::uint16_t>(s) & 0xFF);
      bytes += static_cast<char>(static_cast<std::uint16_t>(s) >> 8);
    }
  }
  return bytes;
}

TEST(MakeCommand, WritesRecordingsAndAManifestThatDescribesThem) {
  TTempDir dir;
  // The text starts with a UTF-8 byte order mark. It must not be taken for a character to send,
  // yet the copy under texts/ has to keep it, since the two files are compared byte for byte
  // below.
  test::WriteBytes(dir / "hello.txt", "\xEF\xBB\xBFHELLO 73\nRYRY\n");
  for (const char* format : {"wav", "wav-float", "flac"}) {
    const auto out = dir / format;
    // Three SNRs (none, then -3 and -1 from the range with step 2), three channels and two seeds
    // make the 18 recordings expected below.
    const test::TRun run = RunSweep({"make", "--text", (dir / "hello.txt").string(), "--snr", "none,-3:-1:2",
                                     "--channel", "awgn,poor,custom:1.5:0.2", "--seeds", "2", "--idle", "0.5",
                                     "--format", format, "--out", out.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const json manifest = json::parse(test::ReadBytes(out / "manifest.json"));
    EXPECT_EQ(manifest["format"], "varnock-sweep-manifest");
    EXPECT_EQ(manifest["version"], 1);
    ASSERT_EQ(manifest["recordings"].size(), 3u * 3u * 2u);
    EXPECT_EQ(test::ReadBytes(out / "texts/hello.txt"), test::ReadBytes(dir / "hello.txt"));

    // The seed changes fastest, then the SNR, then the channel, so a recording's index is channel
    // * 6 + SNR * 2 + seed - 1. Index 5 is awgn at -1 dB with seed 2, index 6 is the first one of
    // poor, and index 17 = 2 * 6 + 2 * 2 + 1 is the last one of custom.
    const json& first = manifest["recordings"][0];
    EXPECT_EQ(first["id"], "hello_awgn_clean_seed1");
    EXPECT_EQ(first["text"], "texts/hello.txt");
    EXPECT_TRUE(first["snr_db"].is_null());
    EXPECT_EQ(manifest["recordings"][2]["id"], "hello_awgn_snr-3_seed1");
    EXPECT_EQ(manifest["recordings"][5]["snr_db"], -1.0);
    const json& custom = manifest["recordings"][17];
    EXPECT_EQ(custom["id"], "hello_custom-1.5-0.2_snr-1_seed2");
    EXPECT_EQ(custom["channel"]["delay_ms"], 1.5);
    EXPECT_EQ(custom["channel"]["doppler_spread_hz"], 0.2);
    EXPECT_EQ(manifest["recordings"][6]["channel"]["delay_ms"], 2.0);  // poor
    EXPECT_EQ(manifest["recordings"][6]["channel"]["doppler_spread_hz"], 1.0);
    // No signal option was given, so these are the defaults. The rate is kept as an exact
    // fraction, 500/11 = 45.4545..., and space lies the default shift of 170 Hz above mark: 2125 +
    // 170 = 2295.
    EXPECT_EQ(first["signal"]["baud_fraction"], "500/11");
    EXPECT_EQ(first["signal"]["stop_bits"], 1.5);
    EXPECT_EQ(first["signal"]["mark_hz"], 2125.0);
    EXPECT_EQ(first["signal"]["space_hz"], 2295.0);

    // Keyed by hash: emplace leaves an existing entry alone, so the map's size is the number of
    // different hashes, whatever the number of recordings.
    std::map<std::string, std::string> idOfHash;
    for (const json& r : manifest["recordings"]) {
      const test::TAudio audio = ReadAudio(out / r["file"].get<std::string>());
      EXPECT_EQ(audio.sampleRate, 8000);
      EXPECT_EQ(audio.channels, 1);
      EXPECT_EQ(audio.samples.size(), r["samples"].get<std::size_t>());
      EXPECT_DOUBLE_EQ(r["duration_s"].get<double>(), audio.samples.size() / 8000.0);
      // The hash is computed anew from the samples libsndfile decoded, so a wrong file, a wrong
      // sample order or a hash over other bytes than those written would show here.
      EXPECT_EQ(r["sha256"], Sha256Hex(LittleEndianBytes(audio))) << r["id"];
      EXPECT_EQ(r["sha256_of"], std::string(format) == "wav-float" ? "pcm_f32le" : "pcm_s16le");
      EXPECT_EQ(r["clipped_samples"], 0);
      idOfHash.emplace(r["sha256"].get<std::string>(), r["id"].get<std::string>());
    }
    // Every recording differs, except that a clean recording without fading has no
    // use for its seed.
    EXPECT_EQ(idOfHash.size(), manifest["recordings"].size() - 1);
    // Names the one pair allowed to share a hash: awgn without an SNR, seeds 1 and 2. The count
    // above, 17 hashes for 18 recordings, would not tell which two agree.
    EXPECT_EQ(manifest["recordings"][0]["sha256"], manifest["recordings"][1]["sha256"]);
  }
  // The hash covers the samples, not the container: 16-bit WAV and FLAC agree.
  const json wav = json::parse(test::ReadBytes(dir / "wav/manifest.json"));
  const json flac = json::parse(test::ReadBytes(dir / "flac/manifest.json"));
  // Entries are compared by index, which works because both manifests come from the same lists and
  // so have the same order.
  for (std::size_t i = 0; i < wav["recordings"].size(); ++i)
    EXPECT_EQ(wav["recordings"][i]["sha256"], flac["recordings"][i]["sha256"]);
}

// The noise channel sends nothing: for a seed it is exactly the noise of the awgn
// recording at that SNR (noisy minus noise alone is the clean signal), as long as the
// text's recording.
TEST(MakeCommand, NoiseChannelIsTheAwgnNoiseWithoutTheSignal) {
  TTempDir dir;
  test::WriteBytes(dir / "t.txt", "CQ CQ DE TEST 599\n");
  // With one seed the order is awgn clean, awgn at -5 dB, noise clean, noise at -5 dB, so the
  // noise recording looked at below is index 3. Float samples are needed for the subtraction:
  // rounding to 16 bits alone can be off by half a step, about 1.5e-5, far above the 1e-6 allowed.
  const test::TRun run = RunSweep({"make", "--text", (dir / "t.txt").string(), "--snr", "none,-5", "--channel",
                                   "awgn,noise", "--format", "wav-float", "--idle", "1", "--out", (dir / "s").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const json manifest = json::parse(test::ReadBytes(dir / "s/manifest.json"));
  const json& noise = manifest["recordings"][3];
  EXPECT_EQ(noise["id"], "t_noise_snr-5_seed1");
  // The whole object is compared, so an additional key, such as a delay or a Doppler spread, fails
  // the test as surely as a wrong value.
  EXPECT_EQ(noise["channel"], json({{"name", "noise"}, {"model", "noise"}, {"paths", 0}}));
  EXPECT_EQ(noise["snr_db"], -5.0);
  EXPECT_EQ(noise["samples"], manifest["recordings"][0]["samples"]);

  const test::TAudio clean = ReadAudio(dir / "s/audio/t_awgn_clean_seed1.wav");
  const test::TAudio noisy = ReadAudio(dir / "s/audio/t_awgn_snr-5_seed1.wav");
  // Its expected power is about -28.75 dBFS: -35 for the signal, plus 5 because the SNR is -5 dB,
  // plus 1.25 because the SNR counts noise in 3000 Hz while the samples hold it over the full 4000
  // Hz.
  const test::TAudio alone = ReadAudio(dir / "s/audio/t_noise_snr-5_seed1.wav");
  // Fatal on purpose: the loop below runs over the clean recording's length and indexes this one
  // with it.
  ASSERT_EQ(alone.samples.size(), clean.samples.size());
  double worst = 0;
  for (std::size_t i = 0; i < clean.samples.size(); ++i)
    worst = std::max(worst, std::fabs(noisy.samples[i] - alone.samples[i] - clean.samples[i]));
  EXPECT_LT(worst, 1e-6);  // float rounding of the three
  // Its power is the noise's: the signal's (-35 dBFS) x 8000 / (2 x 3000) / SNR.
  EXPECT_NEAR(10 * std::log10(test::MeanSquare(alone.samples)), -35 + 10 * std::log10(8000.0 / 6000) + 5, 0.1);
  // Without an SNR there is nothing at all.
  const test::TAudio silent = ReadAudio(dir / "s/audio/t_noise_clean_seed1.wav");
  EXPECT_EQ(test::MeanSquare(silent.samples), 0.0);
}

// Flutter with an SNR uses both random parts, fading and noise, so both must follow from the seed
// alone. The two runs differ only in --out, which means the manifest may not mention the output
// folder either.
TEST(MakeCommand, SameCommandSameBytes) {
  TTempDir dir;
  test::WriteBytes(dir / "t.txt", "CQ CQ DE TEST 599\n");
  const std::vector<std::string> common{"make", "--text", (dir / "t.txt").string(), "--snr", "0",
                                        "--channel", "flutter", "--format", "wav-float", "--idle", "1"};
  for (const char* out : {"a", "b"}) {
    std::vector<std::string> args = common;
    args.insert(args.end(), {"--out", (dir / out).string()});
    ASSERT_EQ(RunSweep(args).status, 0);
  }
  // No time stamp anywhere: the float file (whose PEAK chunk would carry one) too.
  const std::string file = "audio/t_flutter_snr0_seed1.wav";
  EXPECT_EQ(test::ReadBytes(dir / "a" / file), test::ReadBytes(dir / "b" / file));
  EXPECT_EQ(test::ReadBytes(dir / "a/manifest.json"), test::ReadBytes(dir / "b/manifest.json"));
}

// The position is line:column, both from 1 and counted in characters, not bytes. The error output
// is compared whole, so just the first bad character may be reported, even when the text has two.
// Status 1 tells a bad text from bad options, which give 2.
TEST(MakeCommand, UnsendableCharacterIsReportedLikeTheScorerDoes) {
  TTempDir dir;
  struct Case {
    const char* bytes;
    const char* where;
  };
  for (const Case c : {Case{"ABC\nDE@F\n", ":2:3: Character not in Baudot table: 0x40"},
                       Case{"A\tB", ":1:2: Character not in Baudot table: 0x09"},
                       Case{"\xC3\xA9T\xC3\xA9", ":1:1: Character not in Baudot table: 0xE9"},  // UTF-8 é
                       Case{"AB\xE9", ":1:3: Character not in Baudot table: 0xE9"}}) {      // Windows-1252 é
    test::WriteBytes(dir / "bad.txt", c.bytes);
    const test::TRun run = RunSweep({"make", "--text", (dir / "bad.txt").string(), "--snr", "none",
                                     "--out", (dir / "out").string()});
    EXPECT_EQ(run.status, 1) << c.bytes;
    EXPECT_EQ(run.err, "varnock-sweep: " + (dir / "bad.txt").string() + c.where + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "out/manifest.json"));
  }
}

// Each row is a command line and a piece of the message it must give. Apart from the error looked
// for, a row's arguments are meant to be valid, so a new required option of make has to be added
// to the rows too, or they would fail for another reason.
TEST(MakeCommand, BadOptionsFailWithStatusTwo) {
  TTempDir dir;
  test::WriteBytes(dir / "t.txt", "RY");
  const std::string text = (dir / "t.txt").string(), out = (dir / "out").string();
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  // Limits follow from the default 8000 Hz: a tone or SNR bandwidth of 5000 is above half of it,
  // and 4000 baud is above a quarter, 2000. Space 2300 with shift 170 contradicts the default
  // mark, which would put space at 2295. The last row has no arguments at all, not even a
  // subcommand.
  const Case cases[] = {
      {{"make", "--text", text, "--snr", "0:-5:1", "--out", out}, "FROM <= TO"},
      {{"make", "--text", text, "--snr", "abc", "--out", out}, "--snr"},
      {{"make", "--text", text, "--snr", "1,1", "--out", out}, "twice"},
      {{"make", "--text", text, "--snr", "0", "--channel", "bad", "--out", out}, "unknown channel"},
      {{"make", "--text", text, "--snr", "0", "--channel", "custom:1", "--out", out}, "custom:DELAY_MS:SPREAD_HZ"},
      {{"make", "--text", text, "--snr", "0", "--channel", "custom:1:0", "--out", out}, "Doppler spread"},
      {{"make", "--text", text, "--snr", "0", "--baud", "0", "--out", out}, "--baud"},
      {{"make", "--text", text, "--snr", "0", "--stop-bits", "3", "--out", out}, "--stop-bits"},
      {{"make", "--text", text, "--snr", "0", "--mark", "5000", "--out", out}, "half the sample rate"},
      {{"make", "--text", text, "--snr", "0", "--space", "2300", "--shift", "170", "--out", out}, "disagree"},
      {{"make", "--text", text, "--snr", "0", "--format", "mp3", "--out", out}, "--format"},
      {{"make", "--text", text, "--snr", "0", "--baud", "4000", "--out", out}, "quarter of the sample rate"},
      {{"make", "--text", text, "--snr", "0", "--baud", "1/999999", "--out", out}, "too many digits"},
      {{"make", "--text", text, "--snr", "0", "--snr-bandwidth", "5000", "--out", out}, "SNR bandwidth"},
      {{"make", "--text", text, "--snr", "0", "--snr-bandwidth", "1e-300", "--out", out}, "SNR bandwidth"},
      {{"make", "--text", (dir / "missing.txt").string(), "--snr", "0", "--out", out}, "missing.txt"},
      {{"make", "--text", text, "--out", out}, "--snr"},
      {{"make", "--suite", "standard", "--snr", "0", "--out", out}, "--snr cannot be given with it"},
      {{"make", "--suite", "standard", "--baud", "50", "--out", out}, "--baud cannot be given with it"},
      {{"make", "--suite", "other", "--out", out}, "unknown suite"},
      {{"make", "--text", text, "--snr", "0"}, "--out"},
      {{}, "subcommand"},
  };
  for (const Case& c : cases) {
    const test::TRun run = RunSweep(c.args);
    std::string joined;
    // The joined command line is only for the failure message, as the rows have no names of their
    // own.
    for (const std::string& a : c.args) joined += a + " ";
    EXPECT_EQ(run.status, 2) << joined << "\n" << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << joined << "\n" << run.err;
  }
}

// The same command runs three times on one folder: the first fills it, the second must stop with
// status 2 and point to --force, and the third passes with that option added.
TEST(MakeCommand, RefusesToOverwriteAnEarlierRunUnlessForced) {
  TTempDir dir;
  test::WriteBytes(dir / "t.txt", "RY");
  const std::vector<std::string> args{"make", "--text", (dir / "t.txt").string(), "--snr", "none",
                                      "--idle", "0", "--out", (dir / "out").string()};
  ASSERT_EQ(RunSweep(args).status, 0);
  const test::TRun again = RunSweep(args);
  EXPECT_EQ(again.status, 2);
  EXPECT_NE(again.err.find("--force"), std::string::npos);
  std::vector<std::string> forced = args;
  forced.push_back("--force");
  EXPECT_EQ(RunSweep(forced).status, 0);
}

// Ignoring XFSZ is what makes this work: by default the signal would kill the program at the size
// limit, while ignored, the write fails with an error the program can report. The shell's ignored
// signals and its limit both carry over to the program it starts. --no-audio keeps audio files
// from reaching the limit before the manifest does.
TEST(MakeCommand, AFileThatCannotBeWrittenSaysWhy) {
  TTempDir dir;
  test::WriteBytes(dir / "t.txt", "RY");
  // Files of at most 2048 bytes: the texts fit, the manifest of ten recordings does not.
  const test::TRun run = test::RunShell(
      "trap '' XFSZ; ulimit -f 4; " +
      test::SweepCommandLine({"make", "--text", (dir / "t.txt").string(), "--snr", "0", "--seeds", "10",
                              "--no-audio", "--out", (dir / "out").string()}));
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "varnock-sweep: " + (dir / "out/manifest.json").string() + ": cannot write it: File too large\n");
  // Neither name may remain after the failure, so a cut-off manifest cannot be mistaken for a
  // whole one.
  EXPECT_FALSE(std::filesystem::exists(dir / "out/manifest.json"));
  EXPECT_FALSE(std::filesystem::exists(dir / "out/manifest.json.partial"));
}

TEST(MakeCommand, HelpExplainsEveryOptionAndItsDefault) {
  const test::TRun run = RunSweep({"make", "--help"});
  EXPECT_EQ(run.status, 0);
  // Each piece is searched for as it stands, so the help must print it without a line break
  // inside. That matters most for the long custom: entry. A changed default has to be changed here
  // as well.
  for (const char* expected :
       {"--text", "--suite", "--snr", "--channel", "--out", "--seeds", "--first-seed", "--baud", "--shift",
        "--mark", "--space", "--stop-bits", "--sample-rate", "--offset", "--reverse", "--unshift-on-space",
        "--idle", "--level", "--snr-bandwidth", "--format", "--force", "--no-audio", "default 45.45",
        "default 170", "default 2125", "default 1.5", "default 8000", "default 3000", "default -35",
        "default wav", "default awgn", "Exit status", "--axis", "SPREAD_HZ=0.5:5:0.5", "poor+custom:1:2",
        "custom:DELAY_MS:SPREAD_HZ (DELAY_MS in ms: delay of the second path, SPREAD_HZ in Hz"})
    EXPECT_NE(run.out.find(expected), std::string::npos) << expected;
  const test::TRun top = RunSweep({"--help"});
  EXPECT_EQ(top.status, 0);
  EXPECT_NE(top.out.find("make"), std::string::npos);
}

TEST(Lists, SnrListsAndRanges) {
  // Parses a list and prints each SNR again followed by a space, which is why the expected strings
  // end in one. The output shows both the values and their order.
  auto texts = [](const char* list) {
    std::string joined;
    for (const TSnr& s : ParseSnrList(list)) joined += SnrText(s) + " ";
    return joined;
  };
  EXPECT_EQ(texts("-15:10:1").size(), std::string("-15 -14 -13 -12 -11 -10 -9 -8 -7 -6 -5 -4 -3 -2 -1 0 1 2 3 4 5 6 7 8 9 10 ").size());
  // The order given is kept, and none may stand anywhere in the list; it is not sorted to an end.
  EXPECT_EQ(texts("-5,0,none"), "-5 0 none ");
  EXPECT_EQ(texts("0:1:0.1"), "0 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1 ");  // exact steps
  // TO is a bound, not necessarily a value: after -0.5 the next step would be 0.5, past 0, so the
  // range ends there and 0 is not added.
  EXPECT_EQ(texts("-2.5:0:1"), "-2.5 -1.5 -0.5 ");
  EXPECT_EQ(texts("+3"), "3 ");
  // In turn: an empty list, a word, a range without a step, a step of zero that would never
  // arrive, a falling range, seven decimals, a repeated entry and an empty item between commas.
  for (const char* bad : {"", "x", "1:2", "1:2:0", "1:0:1", "1.0000001", "none,none", "1,,2"})
    EXPECT_THROW(ParseSnrList(bad), platform::TUsageError) << bad;
}

TEST(Lists, BaudRatesAndChannels) {
  struct Case {
    const char* text;
    std::uint64_t num, den;
  };
  // Fractions come back in lowest terms: 56.875 = 56875/1000 = 455/8. 45.45 is the exception, as
  // it stands for the exact rate 500/11 = 45.4545...; whoever wants 45.45 itself writes 4545/100,
  // which gives 909/20.
  for (const Case c : {Case{"45.45", 500, 11}, Case{"50", 50, 1}, Case{"75", 75, 1}, Case{"100", 100, 1},
                       Case{"56.875", 455, 8}, Case{"4545/100", 909, 20}, Case{"100/3", 100, 3}}) {
    const TRational r = ParseBaud(c.text);
    EXPECT_EQ(r.num, c.num) << c.text;
    EXPECT_EQ(r.den, c.den) << c.text;
  }
  for (const char* bad : {"0", "-50", "1/0", "fast", "50/", "1.1234567"}) EXPECT_THROW(ParseBaud(bad), platform::TUsageError) << bad;

  const std::vector<TChannel> channels = ParseChannelList("awgn,good,moderate,poor,flutter,custom:0:3");
  // Fatal, since the loop uses the index into this list for the table of expected values too.
  ASSERT_EQ(channels.size(), 6u);
  // Delay of the second path in ms and Doppler spread in Hz, in the order of the list above.
  // custom:0:3 shows that a delay of 0 is accepted, whereas a spread of 0 is refused in the bad
  // options above.
  const double expected[][2] = {{0, 0}, {0.5, 0.1}, {1, 0.5}, {2, 1}, {0.5, 10}, {0, 3}};
  for (std::size_t i = 0; i < channels.size(); ++i) {
    EXPECT_EQ(channels[i].Model(), i > 0 ? "watterson" : "awgn");
    const auto form = channels[i].ClosedForm();
    // Must be fatal, because the lines after it dereference the result.
    ASSERT_TRUE(form) << channels[i].name;
    EXPECT_EQ(form->kind, i > 0 ? TClosedForm::TKind::SlowRayleigh : TClosedForm::TKind::WhiteNoise);
    EXPECT_EQ(form->delayMs, expected[i][0]) << channels[i].name;
    EXPECT_EQ(form->spreadHz, expected[i][1]) << channels[i].name;
  }
}

}  // namespace
}  // namespace varnock::sweep::make
