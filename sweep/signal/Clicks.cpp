// Impulse noise (QRN): clicks at random times, a Poisson process of the given mean rate,
// each a rectangular burst of white Gaussian noise of the given width, added to the
// samples after the SNR's noise. A burst is white like that noise, so its level relative
// to the noise is the same in any band a receiver cuts from them: a lightning crash is
// far shorter than a bit and far wider than the shift, and a receiver's filter turns it
// into a burst about as long as its inverse bandwidth. The level is the burst's RMS over
// its width over the white noise's RMS: the clicks are part of the noise and scale with
// it, so a recording without noise (SNR none) has none, and the noisy recording minus
// the clean one of a seed is still all the noise, clicks included.

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "signal/Channel.h"
#include "signal/DeterministicMath.h"

namespace varnock::sweep {
namespace {

constexpr double kMaxRateHz = 1000;
constexpr double kMaxWidthMs = 1000;
constexpr double kMinLevelDb = -40;
constexpr double kMaxLevelDb = 60;

class TClicksRun final : public TImpairmentRun {
 public:
  TClicksRun(const TImpairmentStart& start, double rateHz, double widthMs, double levelDb)
      : arrivals_(start.Stream("clickat")),
        burst_(start.Stream("clicks")),
        meanGap_(start.sending.keying.sampleRate / rateHz),
        width_(std::max<std::uint64_t>(1, static_cast<std::uint64_t>(
                                              std::floor(widthMs / 1000.0 * start.sending.keying.sampleRate + 0.5)))),
        sigma_(start.noiseSigma * std::sqrt(PowerRatioFromDb(levelDb))) {
    next_ = Gap();
  }

  void Noise(double* samples, std::size_t count) override {
    if (sigma_ == 0) return;
    for (std::size_t i = 0; i < count; ++i, ++sample_) {
      // A click starts at the first sample at or after its time; several may overlap.
      while (next_ <= static_cast<double>(sample_)) {
        ends_.push_back(sample_ + width_);
        next_ += Gap();
      }
      std::size_t live = 0;
      for (const std::uint64_t end : ends_)
        if (end > sample_) ends_[live++] = end;
      ends_.resize(live);
      // Overlapping clicks' independent Gaussian samples add to one of their summed variance.
      if (live > 0) samples[i] += sigma_ * std::sqrt(static_cast<double>(live)) * burst_.Next();
    }
  }

 private:
  // Exponential gaps, in samples: -ln U times the mean, U in (0, 1].
  double Gap() {
    const double u = static_cast<double>((arrivals_.Next() >> 11) + 1) * 0x1.0p-53;
    return -DetLog(u) * meanGap_;
  }

  TXoshiro256 arrivals_;
  TGaussian burst_;
  double meanGap_;        // samples
  std::uint64_t width_;   // samples
  double sigma_;          // of a burst's samples
  double next_;           // the next click's time, in samples
  std::uint64_t sample_ = 0;
  std::vector<std::uint64_t> ends_;  // of the clicks under way
};

class TClicks final : public TImpairment {
 public:
  TClicks(double rateHz, double widthMs, double levelDb) : rateHz_(rateHz), widthMs_(widthMs), levelDb_(levelDb) {}

  std::string_view Model() const override { return "clicks"; }
  void Describe(TFieldWriter& out) const override {
    out.Number("rate_hz", rateHz_);
    out.Number("width_ms", widthMs_);
    out.Number("level_db", levelDb_);
    out.Text("level_is", "RMS over the click's width relative to the white noise's RMS");
  }
  void Check(const TSignalSettings&) const override {
    if (!(rateHz_ > 0 && rateHz_ <= kMaxRateHz)) throw std::invalid_argument("the clicks' rate must be above 0 and at most 1000 per second");
    if (!(widthMs_ > 0 && widthMs_ <= kMaxWidthMs)) throw std::invalid_argument("a click's width must be above 0 and at most 1000 ms");
    if (!(levelDb_ >= kMinLevelDb && levelDb_ <= kMaxLevelDb))
      throw std::invalid_argument("the clicks' level must be -40 to 60 dB relative to the noise");
  }

  std::unique_ptr<TImpairmentRun> Start(const TImpairmentStart& start) const override {
    return std::make_unique<TClicksRun>(start, rateHz_, widthMs_, levelDb_);
  }

 private:
  double rateHz_, widthMs_, levelDb_;
};

std::shared_ptr<const TImpairment> Make(const std::vector<double>& p) {
  return std::make_shared<TClicks>(p.at(0), p.at(1), p.at(2));
}

std::shared_ptr<const TImpairment> Read(const TFieldReader& fields) {
  return Make({fields.Number("rate_hz").value_or(0), fields.Number("width_ms").value_or(0),
               fields.Number("level_db").value_or(0)});
}

}  // namespace

TImpairmentKind ClicksKind() {
  TImpairmentKind kind;
  kind.model = "clicks";
  kind.help =
      "qrn (5 clicks/s, 1 ms, 20 dB): impulse noise; clicks:RATE_HZ:WIDTH_MS:LEVEL_DB, Poisson clicks of white "
      "noise, their RMS LEVEL_DB over the SNR's noise (so none with --snr none)";
  kind.presets = {{"qrn", {Make({5, 1, 20})}}};
  kind.form = "clicks";
  kind.parameters = {{"RATE_HZ", "Hz", "mean clicks per second"},
                     {"WIDTH_MS", "ms", "width of each click"},
                     {"LEVEL_DB", "dB", "RMS of a click over the white noise's"}};
  kind.make = Make;
  kind.read = Read;
  return kind;
}

}  // namespace varnock::sweep
