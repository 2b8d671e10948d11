// The receiver's chain, measured on recordings: the IF filter's response from white noise
// through it (Welch spectra, liquid-dsp FFT) and its group delay from a tone burst; the AGC's
// time constants from the gain it puts on a tone whose level steps, and its pumping by a
// strong tone inside the IF; clipping's level and how much of Gaussian noise it clips.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
// After <complex>, liquid-dsp's complex type is std::complex<float>.
#include <liquid/liquid.h>
#include <vector>

#include "LiquidMeasures.h"
#include "SweepTestSupport.h"
#include "signal/Recording.h"

namespace varnock::sweep {
namespace {

using TPart = std::shared_ptr<const TImpairment>;

TPart Part(const std::string& form, const std::vector<double>& numbers) {
  for (const TImpairmentKind& kind : ImpairmentKinds())
    if (kind.form == form) return kind.make(numbers);
  throw std::logic_error("no form " + form);
}
TPart Preset(const char* name) { return StandardChannel(name)->impairments.at(0); }

// A test signal in place of the FSK: s(t) in full-scale units, at the step where the
// signal has its level, before the noise.
class TSource final : public TImpairment {
 public:
  explicit TSource(std::function<double(double)> s) : s_(std::move(s)) {}
  std::string_view Model() const override { return "source"; }
  std::unique_ptr<TImpairmentRun> Start(const TImpairmentStart& start) const override {
    return std::make_unique<TRun>(s_, start.signal.keying.sampleRate);
  }

 private:
  class TRun final : public TImpairmentRun {
   public:
    TRun(std::function<double(double)> s, int rate) : s_(std::move(s)), rate_(rate) {}
    void Real(double* samples, std::size_t count) override {
      for (std::size_t i = 0; i < count; ++i) samples[i] = s_(static_cast<double>(n_++) / rate_);
    }

   private:
    std::function<double(double)> s_;
    double rate_;
    std::uint64_t n_ = 0;
  };
  std::function<double(double)> s_;
};
TPart Source(std::function<double(double)> s) { return std::make_shared<TSource>(std::move(s)); }

// About `seconds` of recording (idle only), through the chain.
std::vector<double> Record(const TSignalSettings& settings, std::vector<TPart> chain, const TNoise& noise,
                           double seconds, std::uint64_t seed = 7) {
  TSignalSettings signal = settings;
  signal.idleSeconds = seconds / 2;
  TRecordingGenerator generator(CodesOnAir({}, signal), signal, {"test", std::move(chain)}, noise, seed);
  std::vector<double> x(generator.SampleCount());
  generator.Generate(x.data(), x.size());
  return x;
}

// Welch power spectrum: Hann windows of `size`, half overlapping, summed.
std::vector<double> Spectrum(const std::vector<double>& x, unsigned size) {
  std::vector<std::complex<float>> in(size), out(size);
  std::vector<double> power(size / 2, 0.0);
  fftplan plan = fft_create_plan(size, in.data(), out.data(), LIQUID_FFT_FORWARD, 0);
  for (std::size_t start = 0; start + size <= x.size(); start += size / 2) {
    for (unsigned i = 0; i < size; ++i) in[i] = static_cast<float>(x[start + i] * liquid_hann(i, size));
    fft_execute(plan);
    for (unsigned k = 0; k < size / 2; ++k) power[k] += std::norm(out[k]);
  }
  fft_destroy_plan(plan);
  return power;
}

double Db(double ratio) { return 10 * std::log10(ratio); }

// The textbook 8-pole Butterworth band-pass by the bilinear transform with prewarped
// edges: lambda = (W^2 - W0^2) / (W B) on W = tan(pi f / rate), |H|^2 = 1 / (1 + lambda^16),
// and the group delay at the centre (1 + W0^2) / (B sin(pi / 16)) samples.
struct TButterworth {
  double low, high, rate;
  double Warp(double hz) const { return std::tan(M_PI * hz / rate); }
  double PowerDb(double hz) const {
    const double w = Warp(hz), w0 = Warp(low) * Warp(high), b = Warp(high) - Warp(low);
    const double lambda = (w * w - w0) / (w * b);
    return -Db(1 + std::pow(lambda, 16));
  }
  double DelayMs() const {
    const double w0 = Warp(low) * Warp(high), b = Warp(high) - Warp(low);
    return (1 + w0) / (b * std::sin(M_PI / 16)) / rate * 1000;
  }
};

// White noise through the filter over the same noise without it, bin by bin: the -3 dB
// edges at the centre of the tones as set +- half the width (the offset and polarity do not
// move it), within 0.5 Hz: bins are about 1 Hz, read between by straight lines in dB, and the
// Hann window smears the skirt a little. The attenuation 250 Hz beyond each edge as the
// textbook filter has it, within 0.2 dB: the same noise in and out leaves little scatter.
TEST(Receiver, IfFilterResponseFromWhiteNoise) {
  struct Case {
    double width;
    int rate;
    double markHz, spaceHz, offsetHz;
    bool reverse;
  };
  const Case cases[] = {
      {250, 8000, 2125, 2295, 0, false},   {500, 8000, 2125, 2295, 0, false},
      {1200, 8000, 2125, 2295, 0, false},  {2400, 8000, 2125, 2295, 0, false},
      {500, 8000, 2125, 2295, 150, true}, {1200, 11025, 2125, 2975, -80, false},
  };
  for (const Case& c : cases) {
    TSignalSettings signal;
    signal.keying.sampleRate = c.rate;
    signal.markHz = c.markHz;
    signal.spaceHz = c.spaceHz;
    signal.offsetHz = c.offsetHz;
    signal.reverse = c.reverse;
    const TNoise noise{0.0, 3000};
    const std::vector<double> white = Record(signal, {Preset("noise")}, noise, 60);
    const std::vector<double> filtered = Record(signal, {Preset("noise"), Part("if", {c.width})}, noise, 60);
    const unsigned size = 8192;
    const std::vector<double> in = Spectrum(white, size), out = Spectrum(filtered, size);
    const double binHz = static_cast<double>(c.rate) / size;
    auto gainDb = [&](double k) {
      const auto i = static_cast<std::size_t>(k);
      const double a = Db(out[i] / in[i]), b = Db(out[i + 1] / in[i + 1]);
      return a + (b - a) * (k - static_cast<double>(i));
    };
    const double centre = (c.markHz + c.spaceHz) / 2;
    // Walk out from the centre to where the gain falls through -3 dB.
    auto edge = [&](int direction) {
      double k = centre / binHz;
      while (gainDb(k) > -3) k += direction * 0.01;
      return k * binHz;
    };
    const std::string name = std::to_string(static_cast<int>(c.width)) + " Hz at " + std::to_string(c.rate);
    EXPECT_NEAR(gainDb(centre / binHz), 0, 0.1) << name;
    EXPECT_NEAR(edge(-1), centre - c.width / 2, 0.5) << name;
    EXPECT_NEAR(edge(+1), centre + c.width / 2, 0.5) << name;
    const TButterworth textbook{centre - c.width / 2, centre + c.width / 2, static_cast<double>(c.rate)};
    for (const double hz : {centre - c.width / 2 - 250, centre + c.width / 2 + 250})
      EXPECT_NEAR(gainDb(hz / binHz), textbook.PowerDb(hz), 0.2) << name << ", " << hz << " Hz";
  }
}

// A Gaussian tone burst at the centre, narrow in frequency (sigma a twentieth of the
// width), comes out late by the group delay at the centre: the peak of the cross-correlation
// of the envelopes (liquid-dsp Hilbert transform), within 2 %, the burst's spectrum
// reaching where the delay starts to rise.
TEST(Receiver, IfFilterGroupDelayAtTheCentre) {
  for (const double width : {250.0, 500.0, 1200.0, 2400.0}) {
    TSignalSettings signal;
    const double rate = signal.keying.sampleRate, centre = 2210, t0 = 0.5;
    const double sigma = 1 / (2 * M_PI * width / 20);
    const auto burst = [&](double t) {
      return 0.01 * std::exp(-(t - t0) * (t - t0) / (2 * sigma * sigma)) * std::cos(2 * M_PI * centre * t);
    };
    const std::vector<double> in = Record(signal, {Source(burst)}, {}, 1.2);
    const std::vector<double> out = Record(signal, {Source(burst), Part("if", {width})}, {}, 1.2);
    std::vector<double> a, b;
    for (const auto& z : test::AnalyticSignal(in)) a.push_back(std::abs(z));
    for (const auto& z : test::AnalyticSignal(out)) b.push_back(std::abs(z));
    auto correlation = [&](int lag) {
      double sum = 0;
      for (std::size_t i = 100; i + 100 < a.size(); ++i) sum += a[i] * b[i + static_cast<std::size_t>(lag)];
      return sum;
    };
    int best = 0;
    for (int lag = 1; lag < 100; ++lag)
      if (correlation(lag) > correlation(best)) best = lag;
    const double l = correlation(best - 1), m = correlation(best), r = correlation(best + 1);
    const double measuredMs = (best + 0.5 * (l - r) / (l - 2 * m + r)) / rate * 1000;
    const TButterworth textbook{centre - width / 2, centre + width / 2, rate};
    EXPECT_NEAR(measuredMs / textbook.DelayMs(), 1, 0.02) << width << " Hz";
  }
}


// Where `level` of the ramp from `before` to `after` is first passed after `from` in `y`
// (sampled at the times `t`), linearly between samples; seconds after `from`.
double Crossing(const std::vector<double>& t, const std::vector<double>& y, double from, double before, double after,
                double fraction) {
  const double level = before + fraction * (after - before);
  for (std::size_t i = 1; i < y.size(); ++i)
    if (t[i] > from && (y[i] - level) * (after - before) >= 0) {
      const double u = (level - y[i - 1]) / (y[i] - y[i - 1]);
      return t[i - 1] + u * (t[i] - t[i - 1]) - from;
    }
  return -1;
}

// A tone whose level steps up 20 dB and back: the AGC's gain on it, sample by sample
// (output over input where the input is above half its amplitude), gives the level its
// detector holds, 1 / gain. That goes 1 - 1/e of the way after the attack going up and after
// the decay coming down, within 3 % + 0.1 ms (the detector's allpass pair is a few samples
// late). Settled, the output's RMS is the signal's as set (--level) within 0.1 dB, loud or
// quiet, as a receiver's AGC holds its audio level (the detector's ripple, 0.6 %, may hold it
// 0.05 dB low).
TEST(Receiver, AgcTimeConstantsAndLevel) {
  struct Case {
    double attackMs, decayMs;
    const char* preset;
  };
  const Case cases[] = {{2, 200, "agc"}, {2, 1000, "agcslow"}, {10, 500, nullptr}, {0.5, 50, nullptr}};
  for (const Case& c : cases) {
    TSignalSettings signal;
    const double rate = signal.keying.sampleRate;
    const double amplitude = SignalAmplitude(signal);
    const double up = 0.5, down = up + std::max(0.3, 20 * c.attackMs / 1000), end = down + 10 * c.decayMs / 1000;
    const auto tone = [&](double t) {
      return amplitude * (t >= up && t < down ? 10 : 1) * std::cos(2 * M_PI * 2210 * t + 0.3);
    };
    const TPart agc = c.preset ? Preset(c.preset) : Part("agc", {c.attackMs, c.decayMs});
    const std::vector<double> in = Record(signal, {Source(tone)}, {}, end);
    const std::vector<double> out = Record(signal, {Source(tone), agc}, {}, end);
    ASSERT_EQ(in.size(), out.size());
    ASSERT_GT(static_cast<double>(in.size()) / rate, end);
    std::vector<double> t, level;
    for (std::size_t i = 0; i < in.size(); ++i) {
      const double time = static_cast<double>(i) / rate;
      if (std::fabs(in[i]) > 0.5 * amplitude * (time >= up && time < down ? 10 : 1)) {
        t.push_back(time);
        level.push_back(in[i] / out[i]);
      }
    }
    auto mean = [&](double from, double to) {
      double sum = 0, n = 0;
      for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i] >= from && t[i] < to) sum += level[i], ++n;
      return sum / n;
    };
    const std::string name = std::to_string(c.attackMs) + " ms / " + std::to_string(c.decayMs) + " ms";
    const double quiet = mean(up - 0.05, up), loud = mean(down - 0.02, down), again = mean(end - 0.05, end);
    EXPECT_NEAR(loud / quiet, 10, 0.1) << name;
    const double attack = Crossing(t, level, up, quiet, loud, 1 - std::exp(-1.0)) * 1000;
    const double decay = Crossing(t, level, down, loud, again, 1 - std::exp(-1.0)) * 1000;
    EXPECT_NEAR(attack, c.attackMs, 0.03 * c.attackMs + 0.1) << name;
    EXPECT_NEAR(decay, c.decayMs, 0.03 * c.decayMs + 0.1) << name;
    // The output's RMS, settled, against the level's.
    for (const auto& [from, to] : {std::pair{up - 0.1, up}, {down - 0.05, down}, {end - 0.05, end}}) {
      double sum = 0, n = 0;
      for (std::size_t i = static_cast<std::size_t>(from * rate); i < static_cast<std::size_t>(to * rate); ++i)
        sum += out[i] * out[i], ++n;
      EXPECT_NEAR(Db(sum / n), signal.levelDbfs, 0.1) << name << " from " << from << " s";
    }
  }
}

// A tone 30 dB above the wanted one and 425 Hz below it, outside a decoder's pass band but
// inside a 1200 Hz IF, turns the AGC down and the wanted tone with it: its band power
// (liquid-dsp FFT, half a second before and while the strong one is on) drops by 25 dB or
// more (the envelope grows some 30 dB). A 250 Hz IF keeps the strong tone from the AGC, and
// without an AGC nothing pumps.
TEST(Receiver, AgcPumpedByAStrongToneInTheIf) {
  TSignalSettings signal;
  const double rate = signal.keying.sampleRate, amplitude = SignalAmplitude(signal);
  const auto tones = [&](double t) {
    // On from 1.5 to 2.5 s, with 5 ms raised-cosine edges.
    const double edge = std::clamp(std::min(t - 1.5, 2.5 - t) / 0.005, 0.0, 1.0);
    const double on = 0.5 - 0.5 * std::cos(M_PI * edge);
    return amplitude * (std::cos(2 * M_PI * 2125 * t) + 31.6 * on * std::cos(2 * M_PI * 1700 * t + 1));
  };
  struct Case {
    std::vector<TPart> receiver;
    const char* name;
    double least, most;  // dB the wanted tone drops
  };
  const Case cases[] = {
      {{Preset("if1200"), Preset("agc")}, "1200 Hz IF, AGC", 25, 40},
      {{Preset("if250"), Preset("agc")}, "250 Hz IF, AGC", -0.5, 0.5},
      {{Preset("if1200")}, "1200 Hz IF alone", -0.1, 0.1},
  };
  for (const Case& c : cases) {
    std::vector<TPart> chain{Source(tones)};
    chain.insert(chain.end(), c.receiver.begin(), c.receiver.end());
    const std::vector<double> x = Record(signal, chain, {}, 3);
    auto wanted = [&](double from) {
      const auto start = static_cast<std::size_t>(from * rate);
      const std::vector<double> window(x.begin() + static_cast<std::ptrdiff_t>(start),
                                       x.begin() + static_cast<std::ptrdiff_t>(start + 4096));
      const std::vector<double> power = Spectrum(window, 4096);
      double sum = 0;
      for (std::size_t k = 2125 * 4096 / 8000 - 5; k <= 2125 * 4096 / 8000 + 5; ++k) sum += power[k];
      return sum;
    };
    const double drop = Db(wanted(0.8) / wanted(1.8));
    EXPECT_GE(drop, c.least) << c.name;
    EXPECT_LE(drop, c.most) << c.name;
  }
}

// Clipping at L dB over the signal's RMS (its level): no sample beyond that, and of white
// Gaussian noise alone the fraction erfc(c / (sigma sqrt 2)) beyond it (sigma measured on the
// same noise unclipped), within 4 binomial standard deviations; of the FSK signal alone, a
// sine of amplitude A, the fraction 1 - (2 / pi) asin(c / A), within 0.005.
TEST(Receiver, ClippingLevelAndHowMuchItClips) {
  struct Case {
    double levelDb;
    bool noise;
  };
  const Case cases[] = {{0, true}, {10, true}, {20, true}, {-3, false}, {-10, false}, {3.5, false}};
  for (const Case& c : cases) {
    TSignalSettings signal;
    const TNoise noise = c.noise ? TNoise{-10.0, 3000} : TNoise{};
    const std::vector<TPart> source = c.noise ? std::vector<TPart>{Preset("noise")} : std::vector<TPart>{};
    std::vector<TPart> clipped = source;
    clipped.push_back(Part("clip", {c.levelDb}));
    const std::vector<double> plain = Record(signal, source, noise, 20), x = Record(signal, clipped, noise, 20);
    const double limit = std::pow(10, (signal.levelDbfs + c.levelDb) / 20);
    double beyond = 0, peak = 0;
    for (const double v : x) {
      peak = std::max(peak, std::fabs(v));
      beyond += std::fabs(v) >= limit * (1 - 1e-12);
    }
    const double n = static_cast<double>(x.size()), fraction = beyond / n;
    EXPECT_LE(peak, limit * (1 + 1e-12)) << c.levelDb;
    double expected = 0, tolerance = 0.005;
    if (c.noise) {
      const double sigma = std::sqrt(test::MeanSquare(plain));
      expected = std::erfc(limit / (sigma * std::sqrt(2.0)));
      tolerance = 4 * std::sqrt(expected * (1 - expected) / n);
    } else {
      const double a = std::sqrt(2.0) * std::pow(10, signal.levelDbfs / 20);
      expected = limit >= a ? 0 : 1 - 2 / M_PI * std::asin(limit / a);
    }
    EXPECT_NEAR(fraction, expected, tolerance) << c.levelDb << " dB" << (c.noise ? " on noise" : " on the signal");
  }
}

// Same seed, same samples, however the caller cuts the recording (the filter's, the
// detector's and the clipper's state go on from piece to piece); another seed, other noise.
TEST(Receiver, SameSeedSameSamples) {
  TSignalSettings signal;
  signal.idleSeconds = 1;
  const TChannel channel{"receiver", {Preset("if500"), Preset("agc"), Part("clip", {6})}};
  const std::vector<std::uint8_t> codes = CodesOnAir({10, 21, 10, 21, 4, 1, 2, 30}, signal);
  auto make = [&](std::uint64_t seed, std::size_t piece) {
    TRecordingGenerator generator(codes, signal, channel, {-5.0, 3000}, seed);
    std::vector<double> x(generator.SampleCount());
    for (std::size_t done = 0; done < x.size();) done += generator.Generate(x.data() + done, piece);
    return x;
  };
  const std::vector<double> whole = make(11, 1 << 20);
  EXPECT_EQ(make(11, 1000), whole);
  EXPECT_EQ(make(11, 4096), whole);
  EXPECT_NE(make(12, 1 << 20), whole);
}

// Check refuses what gives no such receiver, with a message that says which number; the
// presets pass, and none keeps a closed form or changes the paths.
TEST(Receiver, CheckAndWhatHolds) {
  TSignalSettings plain;
  TSignalSettings high = plain;  // a band up to 4285 Hz at 8000 Hz
  high.markHz = 3000;
  high.spaceHz = 3170;
  const double nan = std::nan("");
  struct Case {
    TPart part;
    const TSignalSettings& signal;
    const char* message;  // empty: accepted
  };
  const Case cases[] = {
      {Part("if", {40}), plain, "the IF filter's width must be at least 50 Hz"},
      {Part("if", {nan}), plain, "the IF filter's width must be at least 50 Hz"},
      {Part("if", {3700}), plain,
       "the IF filter's band, 2210 +- 1850 Hz, must lie between 0 Hz and half the sample rate (4000 Hz)"},
      {Part("if", {2400}), high, "the IF filter's band, 3085 +- 1200 Hz, must lie between 0 Hz and half the sample rate (4000 Hz)"},
      {Part("if", {50}), plain, ""},
      {Part("agc", {0.05, 200}), plain, "the AGC's attack must be 0.1 to 1000 ms"},
      {Part("agc", {2, nan}), plain, "the AGC's decay must be 1 to 60000 ms"},
      {Part("agc", {2, 70000}), plain, "the AGC's decay must be 1 to 60000 ms"},
      {Part("agc", {20, 10}), plain, "the AGC's decay must not be shorter than its attack"},
      {Part("clip", {40.5}), plain, "the clipping level must be -40 to 40 dB"},
      {Part("clip", {-41}), plain, "the clipping level must be -40 to 40 dB"},
      {Part("clip", {nan}), plain, "the clipping level must be -40 to 40 dB"},
      {Part("clip", {-40}), plain, ""},
      {Preset("if250"), plain, ""},
      {Preset("if2400"), plain, ""},
      {Preset("agc"), plain, ""},
      {Preset("agcslow"), plain, ""},
  };
  for (const Case& c : cases) {
    const TChannel channel{"test", {c.part}};
    if (*c.message == 0) {
      EXPECT_NO_THROW(channel.Check(c.signal)) << c.part->Model();
    } else {
      try {
        channel.Check(c.signal);
        ADD_FAILURE() << "accepted: " << c.message;
      } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), c.message);
      }
    }
    EXPECT_EQ(channel.ClosedForm(), TClosedForm{TClosedForm::TKind::None}) << c.part->Model();
    EXPECT_EQ(channel.Paths(), 1) << c.part->Model();
  }
}

// make takes the presets and the forms by name, "agc" the preset and "agc:..." the form,
// and writes each receiver's model and numbers in the manifest.
TEST(Receiver, MakeNamesThem) {
  test::TTempDir dir;
  test::WriteBytes(dir / "ry.txt", "RYRYRY\n");
  const test::TRun run = test::RunSweep({"make", "--text", (dir / "ry.txt").string(), "--snr", "0", "--channel",
                                         "if500,agc,agc:5:300,clip:6", "--idle", "0.5", "--out",
                                         (dir / "out").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string manifest = test::ReadBytes(dir / "out/manifest.json");
  for (const char* text : {R"("model": "if_filter")", R"("width_hz": 500)", R"("model": "agc")", R"("attack_ms": 2)",
                           R"("decay_ms": 200)", R"("attack_ms": 5)", R"("decay_ms": 300)", R"("model": "clip")",
                           R"("level_db": 6)"})
    EXPECT_NE(manifest.find(text), std::string::npos) << text;
}

}  // namespace
}  // namespace varnock::sweep
