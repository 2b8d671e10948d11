// Mistuning between sender and receiver: a frequency that drifts (a VFO warming up, a sound
// card's clock) and a shift other than the receiver's (a 200 Hz or 183 Hz sender against
// 170 Hz). The receiver stays on the tones the signal settings give.

#include <cstdint>
#include <stdexcept>

#include "signal/OneNumberKind.h"
#include "signal/Ranges.h"
#include "signal/Recording.h"

namespace varnock::sweep {
namespace {

constexpr double kMaxDriftHzPerMin = 600;
constexpr double kMaxShiftHz = 2000;

// The signal times e^{j pi a t^2}: its frequency a t Hz above the tuned one t seconds
// after the first sample. The phase is a 64-bit turn accumulator whose step grows by a
// fixed amount each sample, so it keeps the exact quadratic with no libm.
class TDriftRun final : public TImpairmentRun {
 public:
  TDriftRun(double hzPerMinute, int sampleRate)
      : sinCos_(SinCosTable()),
        // a / rate^2 turns per sample per sample; the first step is half of it, so the
        // phase at sample n is a n^2 / (2 rate^2) turns.
        growth_(static_cast<std::uint64_t>(static_cast<std::int64_t>(hzPerMinute / 60.0 / sampleRate / sampleRate * 0x1.0p64))),
        step_(static_cast<std::uint64_t>(static_cast<std::int64_t>(hzPerMinute / 120.0 / sampleRate / sampleRate * 0x1.0p64))) {}

  void Complex(TComplex* signal, std::size_t count) override {
    for (std::size_t i = 0; i < count; ++i) {
      const TCosSin r = sinCos_(phase_);
      const TComplex s = signal[i];
      signal[i] = {s.re * r.cos - s.im * r.sin, s.re * r.sin + s.im * r.cos};
      phase_ += step_;
      step_ += growth_;
    }
  }

 private:
  const TSinCosTable& sinCos_;
  std::uint64_t growth_;
  std::uint64_t step_;
  std::uint64_t phase_ = 0;
};

class TDrift final : public TImpairment {
 public:
  static constexpr const char* kModel = "drift";
  static constexpr const char* kField = "drift_hz_per_min";
  explicit TDrift(double hzPerMinute) : hzPerMinute_(hzPerMinute) {}

  std::string_view Model() const override { return kModel; }
  void Describe(TFieldWriter& out) const override { out.Number(kField, hzPerMinute_); }
  void Check(const TSignalSettings&) const override {
    if (!(hzPerMinute_ >= -kMaxDriftHzPerMin && hzPerMinute_ <= kMaxDriftHzPerMin))
      throw std::invalid_argument("the drift must be -600 to 600 Hz per minute");
  }
  std::unique_ptr<TImpairmentRun> Start(const TImpairmentStart& start) const override {
    return std::make_unique<TDriftRun>(hzPerMinute_, start.sending.keying.sampleRate);
  }

 private:
  double hzPerMinute_;
};

// The sender's tones `shift` apart about the centre of those it was to send; mark keeps
// its side.
class TShift final : public TImpairment {
 public:
  static constexpr const char* kModel = "shift";
  static constexpr const char* kField = "shift_hz";
  explicit TShift(double hz) : hz_(hz) {}

  std::string_view Model() const override { return kModel; }
  void Describe(TFieldWriter& out) const override { out.Number(kField, hz_); }
  void Check(const TSignalSettings& signal) const override {
    if (!(hz_ > 0 && hz_ <= kMaxShiftHz)) throw std::invalid_argument("the sender's shift must be above 0 and at most 2000 Hz");
    double mark = signal.SentMarkHz(), space = signal.SentSpaceHz();
    Shifted(mark, space);
    if (!ToneFits(mark, signal.keying.sampleRate) || !ToneFits(space, signal.keying.sampleRate))
      throw std::invalid_argument("the sender's tones with its shift must lie between 0 Hz and half the sample rate");
  }
  void Send(TSending& sending) const override { Shifted(sending.markHz, sending.spaceHz); }

 private:
  void Shifted(double& mark, double& space) const {
    const double centre = (mark + space) / 2;
    const double half = (mark < space ? -hz_ : hz_) / 2;
    mark = centre + half;
    space = centre - half;
  }

  double hz_;
};


}  // namespace

TImpairmentKind DriftKind() {
  return OneNumberKind<TDrift>("drift:HZ_PER_MIN: the signal's frequency moving that fast from the tuned one",
                               {"HZ_PER_MIN", "Hz/min", "rate of the frequency's drift"});
}

TImpairmentKind ShiftKind() {
  TImpairmentKind kind = OneNumberKind<TShift>("shift200, shift183: a sender of that shift, same centre; shift:SHIFT_HZ",
                                               {"SHIFT_HZ", "Hz", "the sender's shift, about the receiver's centre"});
  kind.presets = {{"shift200", {std::make_shared<TShift>(200)}}, {"shift183", {std::make_shared<TShift>(183)}}};
  return kind;
}

}  // namespace varnock::sweep
