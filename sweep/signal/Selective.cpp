// Selective fading: mark and space each fade on their own, Rayleigh with a Gaussian
// Doppler spectrum (Fading.h), as on a path whose delay spread is large against 1 / shift
// so the two tones see uncorrelated channels. Each tone's mean power is the signal's.
// At an edge the gain passes from one tone's to the other's within the sample.

#include <stdexcept>
#include <vector>

#include "signal/Channel.h"
#include "signal/ToneShare.h"

namespace varnock::sweep {
namespace {

class TSelectiveRun final : public TImpairmentRun {
 public:
  TSelectiveRun(const TImpairmentStart& start, double spreadHz)
      : share_(start.sending),
        mark_(spreadHz, start.sending.keying.sampleRate, 1.0, start.Stream("selmark")),
        space_(spreadHz, start.sending.keying.sampleRate, 1.0, start.Stream("selspac")) {}

  void Complex(TComplex* signal, std::size_t count) override {
    if (shares_.size() < count) {
      shares_.resize(count);
      markGain_.resize(count);
      spaceGain_.resize(count);
    }
    share_.Generate(shares_.data(), count);
    mark_.Generate(markGain_.data(), count);
    space_.Generate(spaceGain_.data(), count);
    for (std::size_t i = 0; i < count; ++i) {
      const double a = shares_[i];
      const TComplex m = markGain_[i], s = spaceGain_[i];
      const TComplex g{s.re + (m.re - s.re) * a, s.im + (m.im - s.im) * a};
      const TComplex x = signal[i];
      signal[i] = {g.re * x.re - g.im * x.im, g.re * x.im + g.im * x.re};
    }
  }

 private:
  TToneShare share_;
  TFadingPath mark_, space_;
  std::vector<double> shares_;
  std::vector<TComplex> markGain_, spaceGain_;
};

class TSelective final : public TImpairment {
 public:
  explicit TSelective(double spreadHz) : spreadHz_(spreadHz) {}

  std::string_view Model() const override { return "selective"; }
  void Describe(TFieldWriter& out) const override {
    out.Number("doppler_spread_hz", spreadHz_);
    out.Text("doppler_spread_is", "2 sigma of a Gaussian Doppler power spectrum");
  }
  void Check(const TSignalSettings&) const override {
    if (!(spreadHz_ > 0 && spreadHz_ <= 100))
      throw std::invalid_argument("the Doppler spread must be above 0 and at most 100 Hz");
  }

  std::unique_ptr<TImpairmentRun> Start(const TImpairmentStart& start) const override {
    return std::make_unique<TSelectiveRun>(start, spreadHz_);
  }

 private:
  double spreadHz_;
};

std::shared_ptr<const TImpairment> Make(const std::vector<double>& p) { return std::make_shared<TSelective>(p.at(0)); }

std::shared_ptr<const TImpairment> Read(const TFieldReader& fields) {
  return Make({fields.Number("doppler_spread_hz").value_or(0)});
}

}  // namespace

TImpairmentKind SelectiveKind() {
  TImpairmentKind kind;
  kind.model = "selective";
  kind.help = "selective (1 Hz): mark and space fade apart, each Rayleigh, Doppler spread as 2 sigma; selective:SPREAD_HZ";
  kind.presets = {{"selective", {Make({1.0})}}};
  kind.form = "selective";
  kind.parameters = {{"SPREAD_HZ", "Hz", "Doppler spread of each tone's fading, as 2 sigma"}};
  kind.make = Make;
  kind.read = Read;
  return kind;
}

}  // namespace varnock::sweep
