// Hard clipping of signal and noise, as a sound card or an audio stage driven too hard: the
// level is in dB over the signal's RMS as set (`--level`), so one setting clips alike at any
// level, and after an AGC (which holds the signal's amplitude) it clips the same signal alike.
// Noise adds to what is clipped, as it does to what drives a real input too hard.

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "signal/Channel.h"
#include "signal/DeterministicMath.h"

namespace varnock::sweep {
namespace {

class TClipRun final : public TImpairmentRun {
 public:
  explicit TClipRun(double limit) : limit_(limit) {}
  void Noise(double* samples, std::size_t count) override {
    for (std::size_t i = 0; i < count; ++i) samples[i] = std::clamp(samples[i], -limit_, limit_);
  }

 private:
  double limit_;
};

class TClip final : public TImpairment {
 public:
  explicit TClip(double levelDb) : levelDb_(levelDb) {}

  std::string_view Model() const override { return "clip"; }
  void Describe(TFieldWriter& out) const override {
    out.Number("level_db", levelDb_);
    out.Text("level_is", "dB over the signal's RMS as set (its level)");
  }
  void Check(const TSignalSettings&) const override {
    if (!(levelDb_ >= -40 && levelDb_ <= 40)) throw std::invalid_argument("the clipping level must be -40 to 40 dB");
  }

  std::unique_ptr<TImpairmentRun> Start(const TImpairmentStart& start) const override {
    // A sine's RMS is its amplitude over sqrt 2.
    return std::make_unique<TClipRun>(start.amplitude * std::sqrt(0.5 * PowerRatioFromDb(levelDb_)));
  }

 private:
  double levelDb_;
};

std::shared_ptr<const TImpairment> Make(const std::vector<double>& p) { return std::make_shared<TClip>(p.at(0)); }

std::shared_ptr<const TImpairment> Read(const TFieldReader& fields) {
  return std::make_shared<TClip>(fields.Number("level_db").value_or(0));
}

}  // namespace

TImpairmentKind ClipKind() {
  TImpairmentKind kind;
  kind.model = "clip";
  kind.help = "clip:LEVEL_DB: hard clipping at that many dB over the signal's RMS as set";
  kind.form = "clip";
  kind.parameters = {{"LEVEL_DB", "dB", "clipping level over the signal's RMS"}};
  kind.make = Make;
  kind.read = Read;
  return kind;
}

}  // namespace varnock::sweep
