// Watterson's channel: two Rayleigh paths of equal power with a Gaussian Doppler spectrum
// (the spread as 2 sigma, see Fading.h), the second delayed; by name, the conditions of
// CCIR 520 / ITU-R F.1487.

#include <cmath>
#include <stdexcept>

#include "signal/Channel.h"

namespace varnock::sweep {
namespace {

// Rounded to the nearest unit, so delays need not be whole samples: 0.5 ms at 8000 Hz is exactly 4
// samples, 0.55 ms is 4.4.
std::uint64_t DelayUnits(double delayMs, int sampleRate) {
  const double units = delayMs / 1000.0 * sampleRate * kTimeUnitsPerSample;
  return static_cast<std::uint64_t>(std::floor(units + 0.5));
}

class TWattersonRun final : public TImpairmentRun {
 public:
  // The late path is keyed afresh from the sending by a second modulator, so no past samples are
  // stored and what earlier impairments did to the signal itself is absent from it. Each path
  // draws its gains from a stream of its own, which keeps the two fadings apart.
  TWattersonRun(const TImpairmentStart& start, double delayMs, double spreadHz)
      : late_(start.sending.Modulator(DelayUnits(delayMs, start.sending.keying.sampleRate))),
        // Two paths of equal power: together they carry the signal's average power.
        path1_(spreadHz, start.sending.keying.sampleRate, 0.5, start.Stream("path1")),
        path2_(spreadHz, start.sending.keying.sampleRate, 0.5, start.Stream("path2")) {}

  // g1 s(t) + g2 s(t - delay).
  void Complex(TComplex* signal, std::size_t count) override {
    // The three buffers grow together and never shrink, so the size of one stands for all.
    if (carrier_.size() < count) {
      carrier_.resize(count);
      gain1_.resize(count);
      gain2_.resize(count);
    }
    // Each generator keeps its position between blocks, so all three must advance by the same
    // count or the paths drift against the signal.
    late_.Generate(carrier_.data(), count);
    path1_.Generate(gain1_.data(), count);
    path2_.Generate(gain2_.data(), count);
    for (std::size_t i = 0; i < count; ++i) {
      const TComplex s = signal[i], g1 = gain1_[i], g2 = gain2_[i];
      const TCosSin c = carrier_[i];
      // Complex products written out: g1 = (0, 1) turns s = (1, 0) into (0, 1), a quarter turn.
      // The late path uses the carrier's cosine and sine as real and imaginary parts, at unit
      // amplitude.
      const double direct = g1.re * s.re - g1.im * s.im;
      const double late = g2.re * c.cos - g2.im * c.sin;
      const double directIm = g1.re * s.im + g1.im * s.re;
      const double lateIm = g2.re * c.sin + g2.im * c.cos;
      signal[i] = {direct + late, directIm + lateIm};
    }
  }

 private:
  TFskModulator late_;
  TFadingPath path1_, path2_;
  std::vector<TCosSin> carrier_;
  std::vector<TComplex> gain1_, gain2_;
};

class TWatterson final : public TImpairment {
 public:
  TWatterson(double delayMs, double spreadHz) : delayMs_(delayMs), spreadHz_(spreadHz) {}

  std::string_view Model() const override { return "watterson"; }
  void Describe(TFieldWriter& out) const override {
    out.Number("delay_ms", delayMs_);
    out.Number("doppler_spread_hz", spreadHz_);
    out.Text("doppler_spread_is", "2 sigma of a Gaussian Doppler power spectrum");
  }
  void Check(const TSignalSettings&) const override {
    // Written as a negated range so that NaN, which fails every comparison, is rejected too.
    if (!(spreadHz_ > 0 && spreadHz_ <= 100))
      throw std::invalid_argument("the Doppler spread must be above 0 and at most 100 Hz");
    if (!(delayMs_ >= 0 && delayMs_ <= 100)) throw std::invalid_argument("the path delay must be 0 to 100 ms");
  }

  // Each path arriving here splits in two, so two of these in a chain turn 1 path into 4.
  int Paths(int paths) const override { return 2 * paths; }
  // A closed form is offered only when what came before is plain white noise. The result is
  // SlowRayleigh, so a second one in the chain gets None.
  TClosedForm ClosedForm(const TClosedForm& before) const override {
    if (before.kind != TClosedForm::TKind::WhiteNoise) return {TClosedForm::TKind::None};
    return {TClosedForm::TKind::SlowRayleigh, delayMs_, spreadHz_};
  }

  std::unique_ptr<TImpairmentRun> Start(const TImpairmentStart& start) const override {
    return std::make_unique<TWattersonRun>(start, delayMs_, spreadHz_);
  }

 private:
  double delayMs_;
  double spreadHz_;
};

// Takes the delay first, then the spread; at() throws std::out_of_range when a number is lacking.
std::shared_ptr<const TImpairment> Make(const std::vector<double>& p) {
  return std::make_shared<TWatterson>(p.at(0), p.at(1));
}

// A missing spread becomes 0, which Check refuses, while a missing delay becomes 0 and passes as
// no delay.
std::shared_ptr<const TImpairment> Read(const TFieldReader& fields) {
  return std::make_shared<TWatterson>(fields.Number("delay_ms").value_or(0), fields.Number("doppler_spread_hz").value_or(0));
}

}  // namespace

TImpairmentKind WattersonKind() {
  TImpairmentKind kind;
  kind.model = "watterson";
  kind.help =
      "good (0.5 ms, 0.1 Hz), moderate (1 ms, 0.5 Hz), poor (2 ms, 1 Hz), flutter (0.5 ms, 10 Hz), hl-moderate "
      "(3 ms, 10 Hz), hl-disturbed (7 ms, 30 Hz), ll-disturbed (6 ms, 10 Hz): two-path Watterson, Doppler spread as "
      "2 sigma; custom:DELAY_MS:SPREAD_HZ";
  kind.presets = {{"good", {Make({0.5, 0.1})}},
                  {"moderate", {Make({1.0, 0.5})}},
                  {"poor", {Make({2.0, 1.0})}},
                  {"flutter", {Make({0.5, 10.0})}},
                  // ITU-R F.1487's high- and low-latitude conditions.
                  {"hl-moderate", {Make({3.0, 10.0})}},
                  {"hl-disturbed", {Make({7.0, 30.0})}},
                  {"ll-disturbed", {Make({6.0, 10.0})}}};
  kind.form = "custom";
  // Must stay in the order Make reads its numbers: delay at index 0, spread at index 1.
  kind.parameters = {{"DELAY_MS", "ms", "delay of the second path"},
                     {"SPREAD_HZ", "Hz", "Doppler spread of each path, as 2 sigma"}};
  kind.make = Make;
  kind.read = Read;
  return kind;
}

}  // namespace varnock::sweep
