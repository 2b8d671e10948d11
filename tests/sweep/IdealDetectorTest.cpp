// The ideal non-coherent detector: its framing prints a clean recording's text exactly
// at every bit rate, stop length, sample rate and tone setting;
// on white noise its error rates agree with the closed form within their confidence
// intervals, which checks the detector and the generator's SNR at once; and the built-in
// decoder `ideal` of `run` that puts it on each recording of a sweep.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "SweepTestSupport.h"
#include "ideal/IdealDetector.h"
#include "ideal/ClosedForms.h"
#include "signal/Ita2Sender.h"
#include "signal/Teleprinter.h"
#include "common/Random.h"
#include "signal/Recording.h"
#include "varnock/AlignmentFigures.h"

namespace varnock::sweep::ideal {
namespace {

std::vector<float> Samples(const std::vector<std::uint8_t>& codesOnAir, const TSignalSettings& signal,
                           const TChannel& channel, const TNoise& noise, std::uint64_t seed) {
  TRecordingGenerator generator(codesOnAir, signal, channel, noise, seed);
  std::vector<float> x;
  x.reserve(generator.SampleCount());
  std::vector<double> block(1 << 14);
  while (const std::size_t n = generator.Generate(block.data(), block.size())) x.insert(x.end(), block.begin(), block.begin() + n);
  return x;
}

TIdealSettings SettingsOf(const TSignalSettings& signal) {
  return {signal.SentMarkHz(), signal.SentSpaceHz(), signal.keying};
}

// What a teleprinter shows for a text the sender took: upper case, CR LF line ends.
std::string Printed(const std::string& text) {
  std::string printed;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') printed += "\r\n";
    else if (c != '\r') printed += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
  return printed;
}

TEST(IdealDetector, PrintsACleanRecordingsTextExactly) {
  const std::string fox = test::ReadBytes(VARNOCK_SWEEP_SUITE_DIR "/fox.txt");
  const std::string mixed = "ry 73 de dl1abc 0 1 2? k (5/9)\nqrz: 1.5 kw, 599\n";
  struct Case {
    const char* what;
    const std::string& text;
    TRational baud;
    int stopHalfBits, rate;
    double markHz, shiftHz, offsetHz;
    bool reverse, unshiftOnSpace;
  };
  const Case cases[] = {
      {"the suite's settings", fox, {500, 11}, 3, 8000, 2125, 170, 0, false, false},
      {"50 baud, 1 stop bit, edges between samples", fox, {50, 1}, 2, 11025, 2125, 170, 0, false, true},
      {"75 baud, 2 stop bits, 850 Hz, reversed", mixed, {75, 1}, 4, 48000, 1275, 850, 0, true, false},
      {"100/3 baud, tuned 37 Hz off, unshift on space", mixed, {100, 3}, 3, 12000, 2125, 170, 37, false, true},
  };
  for (const Case& c : cases) {
    TSignalSettings signal;
    signal.keying = {c.baud, c.stopHalfBits, c.rate};
    signal.markHz = c.markHz;
    signal.spaceHz = c.markHz + c.shiftHz;
    signal.offsetHz = c.offsetHz;
    signal.reverse = c.reverse;
    signal.unshiftOnSpace = c.unshiftOnSpace;
    signal.idleSeconds = 0.5;
    const std::vector<std::uint8_t> onAir = CodesOnAir(SendText(c.text, {c.unshiftOnSpace}), signal);
    const std::vector<float> x = Samples(onAir, signal, *StandardChannel("awgn"), {}, 1);

    const std::vector<std::uint8_t> codes = DetectCodes(x, SettingsOf(signal));
    EXPECT_EQ(codes, onAir) << c.what;
    EXPECT_EQ(TeleprinterText(codes, c.unshiftOnSpace), Printed(c.text)) << c.what;
  }
}

TEST(IdealDetector, CountsOnlyWholeCharacterSlots) {
  // 45.45 baud, 1.5 stop bits at 8000 Hz: 1320 samples a character.
  const TKeying keying;
  for (const auto& [samples, slots] : std::vector<std::pair<std::uint64_t, std::uint64_t>>{
           {0, 0}, {1319, 0}, {1320, 1}, {13199, 9}, {13200, 10}, {13201, 10}})
    EXPECT_EQ(CharacterSlots(samples, keying), slots) << samples;
  // 50 baud, 1 stop bit at 11025 Hz: 7 bits are 1543.5 samples, so two are 3087.
  const TKeying odd{{50, 1}, 2, 11025};
  EXPECT_EQ(CharacterSlots(1543, odd), 0u);
  EXPECT_EQ(CharacterSlots(1544, odd), 1u);
  EXPECT_EQ(CharacterSlots(3086, odd), 1u);
  EXPECT_EQ(CharacterSlots(3087, odd), 2u);
}

// Random codes through white noise at three SNRs: the share of characters with a wrong
// data bit, and of wrong bits, against the closed form for orthogonal tones. 170 Hz at
// 45.45 baud is 3.74 bits' worth of shift, not a whole number, so the tones correlate a
// little over a bit (0.06); the exact error rate for that is 1 to 4 % above the closed
// form here, well inside the intervals.
TEST(IdealDetector, AgreesWithTheClosedFormOnWhiteNoise) {
  constexpr std::size_t kCharacters = 16000;
  const TSignalSettings signal;
  const TNoise base;
  const double baud = signal.keying.baud.Value();
  TXoshiro256 draw(2024);
  std::vector<std::uint8_t> codes(kCharacters);
  for (std::uint8_t& code : codes) code = static_cast<std::uint8_t>(draw.Next() >> 59);

  for (const double snr : {-12.0, -10.0, -8.0}) {
    const std::vector<float> x = Samples(codes, signal, *StandardChannel("awgn"), {snr, base.bandwidthHz}, 7);
    const std::vector<std::uint8_t> got = DetectCodes(x, SettingsOf(signal));
    ASSERT_EQ(got.size(), codes.size());
    std::size_t wrongCharacters = 0, wrongBits = 0;
    for (std::size_t k = 0; k < codes.size(); ++k) {
      wrongCharacters += got[k] != codes[k];
      wrongBits += static_cast<std::size_t>(DifferingBits(got[k], codes[k]));
    }
    const double ebN0 = std::pow(10, EbN0Db(snr, base.bandwidthHz, baud) / 10);
    const double ber = NoncoherentBer(ebN0), cer = CerFromBer(ber);
    const TInterval berInterval = WilsonInterval(wrongBits, 5 * codes.size());
    const TInterval cerInterval = WilsonInterval(wrongCharacters, codes.size());
    // The SNR at which the closed form gives the measured bit error rate.
    const double measuredBer = static_cast<double>(wrongBits) / (5.0 * codes.size());
    const double impliedSnr = SnrDbForEbN0(10 * std::log10(2 * std::log(0.5 / measuredBer)), base.bandwidthHz, baud);
    char line[200];
    std::snprintf(line, sizeof line,
                  "SNR %+.0f dB (Eb/N0 %.2f dB): BER %.5f [%.5f, %.5f] closed form %.5f; CER %.4f [%.4f, %.4f] "
                  "closed form %.4f; BER as at %+.2f dB\n",
                  snr, 10 * std::log10(ebN0), measuredBer, berInterval.low, berInterval.high, ber,
                  static_cast<double>(wrongCharacters) / codes.size(), cerInterval.low, cerInterval.high, cer,
                  impliedSnr);
    std::cout << line;
    EXPECT_GE(ber, berInterval.low) << line;
    EXPECT_LE(ber, berInterval.high) << line;
    EXPECT_GE(cer, cerInterval.low) << line;
    EXPECT_LE(cer, cerInterval.high) << line;
  }
}

// `run --decoder NAME=ideal` on a sweep folder: the manifest tells it the odd settings,
// the printout is the text, the record holds what it was told; on noise alone it prints
// a character for nearly every slot (it has no squelch).
TEST(TIdealDecoder, DecodesASweepFolderFromItsManifest) {
  test::TTempDir dir;
  const std::string text = "CQ DE DL1ABC 599 0014\nQRZ? (73)\n";
  test::WriteBytes(dir / "t.txt", text);
  const std::string sweep = (dir / "s").string();
  const test::TRun made =
      test::RunSweep({"make", "--text", (dir / "t.txt").string(), "--snr", "none,-5", "--channel", "awgn,noise",
                      "--baud", "50", "--stop-bits", "2", "--sample-rate", "11025", "--reverse", "--unshift-on-space",
                      "--idle", "0.5", "--out", sweep});
  ASSERT_EQ(made.status, 0) << made.err;
  const test::TRun run = test::RunSweep({"run", sweep, "--decoder", "best=ideal"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(test::ReadBytes(dir / "s/best/t_awgn_clean_seed1.txt"), Printed(text));
  EXPECT_EQ(test::ReadBytes(dir / "s/best/t_awgn_snr-5_seed1.txt"), Printed(text));  // Eb/N0 17 dB

  const nlohmann::json record = nlohmann::json::parse(test::ReadBytes(dir / "s/best/t_awgn_clean_seed1.json"));
  EXPECT_EQ(record["command"], "ideal");
  EXPECT_EQ(record["settings"]["baud_fraction"], "50");
  EXPECT_EQ(record["settings"]["stop_bits"], 2.0);
  EXPECT_EQ(record["settings"]["mark_hz"], 2295.0);  // reversed
  EXPECT_EQ(record["settings"]["unshift_on_space"], true);

  // Noise alone: of the 0.14 s slots, the five-bit codes that print (all but LTRS, FIGS)
  // come out about 30 times in 32.
  const std::string noise = test::ReadBytes(dir / "s/best/t_noise_snr-5_seed1.txt");
  const nlohmann::json manifest = nlohmann::json::parse(test::ReadBytes(dir / "s/manifest.json"));
  const double slots = manifest["recordings"][2]["codes_on_air"].get<double>();
  EXPECT_GT(static_cast<double>(noise.size()), 0.7 * slots);

  const test::TRun options = test::RunSweep({"run", sweep, "--decoder", "best=ideal:timing=late"});
  EXPECT_EQ(options.status, 2);
  EXPECT_NE(options.err.find("ideal takes no options"), std::string::npos) << options.err;
}

// A sender with faults of its timing: the ideal decoder keys its windows at the rate the
// channel's baud-rate error gives, and where the chain moved the edges (stop elements,
// jitter, gaps) at the sender's own, rebuilt from the text, the chain and the seed; so
// each clean recording prints the text. Without them 1.5 % puts the windows half a bit
// off within five characters, and a 60 ms stop within two.
TEST(TIdealDecoder, KnowsTheSendersTiming) {
  test::TTempDir dir;
  const std::string text = "RYRYRYRYRY THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 0123456789\n";
  test::WriteBytes(dir / "t.txt", text);
  const std::string sweep = (dir / "s").string();
  const test::TRun made = test::RunSweep({"make", "--text", (dir / "t.txt").string(), "--snr", "none", "--channel",
                                          "baud-error:1.5,baud-error:-0.75,stop:60,stop-random:90,jitter:4,gap:120,"
                                          "gap-ltrs:300,shift200",
                                          "--seeds", "2", "--idle", "0.5", "--out", sweep});
  ASSERT_EQ(made.status, 0) << made.err;
  const test::TRun run = test::RunSweep({"run", sweep, "--decoder", "best=ideal"});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* channel : {"baud-error-1.5", "baud-error--0.75", "stop-60", "stop-random-90", "jitter-4", "gap-120",
                              "gap-ltrs-300", "shift200"})
    for (const char* seed : {"1", "2"})
      EXPECT_EQ(test::ReadBytes(dir / ("s/best/t_" + std::string(channel) + "_clean_seed" + seed + ".txt")), Printed(text))
          << channel << " seed " << seed;
  const nlohmann::json rate = nlohmann::json::parse(test::ReadBytes(dir / "s/best/t_baud-error-1.5_clean_seed1.json"));
  EXPECT_EQ(rate["settings"]["baud_fraction"], "1015/22");  // 500/11 x 1.015
  EXPECT_FALSE(rate["settings"].contains("bit_timing"));
  const nlohmann::json stop = nlohmann::json::parse(test::ReadBytes(dir / "s/best/t_stop-60_clean_seed1.json"));
  EXPECT_EQ(stop["settings"]["bit_timing"], "the sender's, rebuilt from the text, the channel and the seed");
}

}  // namespace
}  // namespace varnock::sweep::ideal
