// A steady unmodulated carrier in the band: a tune-up carrier, a heterodyne or a birdie,
// added at the receiver (so the signal's fading leaves it alone). Its frequency is taken
// from the tones the receiver is tuned to: their centre, or the mark or the space itself
// for the named channels, so those sit on the tone whatever the shift and polarity.

#include <cmath>
#include <stdexcept>
#include <string>

#include "common/Number.h"
#include "signal/Channel.h"
#include "signal/DeterministicMath.h"
#include "signal/Ranges.h"
#include "signal/Recording.h"

namespace varnock::sweep {
namespace {

constexpr double kMinCarrierDb = -60;
constexpr double kMaxCarrierDb = 40;

class TCarrierRun final : public TImpairmentRun {
 public:
  TCarrierRun(double hz, double amplitude, int sampleRate)
      : sinCos_(SinCosTable()), step_(PhaseStep(hz, sampleRate)), amplitude_(amplitude) {}

  void Real(double* samples, std::size_t count) override {
    for (std::size_t i = 0; i < count; ++i) {
      samples[i] += amplitude_ * sinCos_(phase_).cos;
      phase_ += step_;
    }
  }

 private:
  const TSinCosTable& sinCos_;
  std::uint64_t step_;
  std::uint64_t phase_ = 0;
  double amplitude_;
};

class TCarrier final : public TImpairment {
 public:
  enum class TAt { Centre, Mark, Space };
  TCarrier(TAt at, double offsetHz, double levelDb) : at_(at), offsetHz_(offsetHz), levelDb_(levelDb) {}

  std::string_view Model() const override { return "carrier"; }
  void Describe(TFieldWriter& out) const override {
    out.Text("from", at_ == TAt::Mark ? "mark" : at_ == TAt::Space ? "space" : "centre");
    out.Number("offset_hz", offsetHz_);
    out.Number("level_db", levelDb_);
  }
  void Check(const TSignalSettings& signal) const override {
    if (!(levelDb_ >= kMinCarrierDb && levelDb_ <= kMaxCarrierDb))
      throw std::invalid_argument("the carrier's level must be -60 to 40 dB relative to the signal");
    const double hz = Hz(signal);
    if (!ToneFits(hz, signal.keying.sampleRate))
      throw std::invalid_argument("the carrier (at " + ShortNumber(hz) +
                                  " Hz) must lie between 0 Hz and half the sample rate");
  }

  std::unique_ptr<TImpairmentRun> Start(const TImpairmentStart& start) const override {
    // Its power over the unfaded signal's, both sines.
    const double amplitude = start.amplitude * std::sqrt(PowerRatioFromDb(levelDb_));
    return std::make_unique<TCarrierRun>(Hz(start.signal), amplitude, start.signal.keying.sampleRate);
  }

  static TAt AtOfName(const std::string& name) {
    return name == "mark" ? TAt::Mark : name == "space" ? TAt::Space : TAt::Centre;
  }

 private:
  double Hz(const TSignalSettings& signal) const {
    const double from = at_ == TAt::Mark    ? signal.SentMarkHz()
                        : at_ == TAt::Space ? signal.SentSpaceHz()
                                            : 0.5 * (signal.SentMarkHz() + signal.SentSpaceHz());
    return from + offsetHz_;
  }

  TAt at_;
  double offsetHz_;
  double levelDb_;
};

std::shared_ptr<const TImpairment> Make(const std::vector<double>& p) {
  return std::make_shared<TCarrier>(TCarrier::TAt::Centre, p.at(0), p.at(1));
}

std::shared_ptr<const TImpairment> Read(const TFieldReader& fields) {
  return std::make_shared<TCarrier>(TCarrier::AtOfName(fields.Text("from").value_or("centre")),
                                    fields.Number("offset_hz").value_or(0), fields.Number("level_db").value_or(0));
}

TChannel Preset(const char* name, TCarrier::TAt at, double offsetHz) {
  // As strong as the signal: a limiter follows whichever is stronger, so this is where
  // decoders that filter each tone part from those that do not.
  return {name, {std::make_shared<TCarrier>(at, offsetHz, 0.0)}};
}

}  // namespace

TImpairmentKind CarrierKind() {
  TImpairmentKind kind;
  kind.model = "carrier";
  kind.help =
      "carrier-mark, carrier-space, carrier-centre, carrier-250 (on the mark, on the space, midway, 250 Hz above "
      "midway; as strong as the signal): a steady carrier; carrier:OFFSET_HZ:LEVEL_DB from midway between the tones";
  kind.presets = {Preset("carrier-mark", TCarrier::TAt::Mark, 0), Preset("carrier-space", TCarrier::TAt::Space, 0),
                  Preset("carrier-centre", TCarrier::TAt::Centre, 0),
                  Preset("carrier-250", TCarrier::TAt::Centre, 250)};
  kind.form = "carrier";
  kind.parameters = {{"OFFSET_HZ", "Hz", "carrier frequency from midway between mark and space"},
                     {"LEVEL_DB", "dB", "carrier power relative to the signal's"}};
  kind.make = Make;
  kind.read = Read;
  return kind;
}

}  // namespace varnock::sweep
