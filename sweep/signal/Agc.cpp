// The receiver's AGC: a gain that holds the envelope of what reaches it (signal and noise,
// after the IF filter when the chain has one ahead) at the signal's amplitude as set, so
// `--level` keeps its meaning. The detector follows a rise of the envelope with the attack
// time constant and a fall with the decay's, as the charge and discharge of a receiver's
// AGC line; a strong signal anywhere in the IF therefore turns down a weak one beside it.

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "signal/Channel.h"
#include "signal/DeterministicMath.h"

namespace varnock::sweep {
namespace {

// The envelope of a real signal: the magnitude of two outputs 90 degrees apart, from a pair
// of allpass chains (Olli Niemitalo's coefficients: 90 +- 0.7 degrees from 0.0005 to 0.4995
// of the sample rate), so a tone's envelope is flat within 0.6 % and needs no smoothing.
class TEnvelope {
 public:
  double operator()(double x) {
    double i = x, q = x;
    for (std::size_t k = 0; k < 4; ++k) {
      i = inPhase_[k].Step(i);
      q = quadrature_[k].Step(q);
    }
    const double delayed = lastInPhase_;
    lastInPhase_ = i;
    return std::sqrt(delayed * delayed + q * q);
  }

 private:
  // y[n] = a^2 (x[n] + y[n-2]) - x[n-2]
  struct TSection {
    double a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double Step(double x) {
      const double y = a2 * (x + y2) - x2;
      x2 = x1;
      x1 = x;
      y2 = y1;
      y1 = y;
      return y;
    }
  };
  static constexpr double Square(double a) { return a * a; }
  TSection inPhase_[4] = {{Square(0.6923878)}, {Square(0.9360654322959)}, {Square(0.9882295226860)},
                          {Square(0.9987488452737)}};
  TSection quadrature_[4] = {{Square(0.4021921162426)}, {Square(0.8561710882420)}, {Square(0.9722909545651)},
                             {Square(0.9952884791278)}};
  double lastInPhase_ = 0;
};

// At most this much gain over the one that holds the set level: a receiver's AGC range.
constexpr double kMaxGain = 1e5;

class TAgcRun final : public TImpairmentRun {
 public:
  TAgcRun(const TImpairmentStart& start, double attackMs, double decayMs)
      : attack_(Coefficient(attackMs, start.sending.keying.sampleRate)),
        decay_(Coefficient(decayMs, start.sending.keying.sampleRate)),
        target_(start.amplitude),
        // As if it had held the signal at its set level before the recording began.
        level_(start.amplitude) {}

  void Noise(double* samples, std::size_t count) override {
    for (std::size_t i = 0; i < count; ++i) {
      const double envelope = envelope_(samples[i]);
      if (settling_ > 0)
        --settling_;
      else
        level_ += (envelope > level_ ? attack_ : decay_) * (envelope - level_);
      samples[i] *= target_ / std::max(level_, target_ / kMaxGain);
    }
  }

 private:
  // One pole whose step response reaches 1 - 1/e after `ms`.
  static double Coefficient(double ms, int sampleRate) { return 1.0 - DetExp(-1000.0 / (ms * sampleRate)); }

  TEnvelope envelope_;
  double attack_, decay_;
  double target_;
  double level_;
  // The allpass pair rings for some samples after the recording's first: the 20 % it
  // overshoots would hold the gain down for a decay time. Until it has settled (to 0.05 %)
  // the level stays where it started.
  int settling_ = 256;
};

class TAgc final : public TImpairment {
 public:
  TAgc(double attackMs, double decayMs) : attackMs_(attackMs), decayMs_(decayMs) {}

  std::string_view Model() const override { return "agc"; }
  void Describe(TFieldWriter& out) const override {
    out.Number("attack_ms", attackMs_);
    out.Number("decay_ms", decayMs_);
    out.Text("holds", "the envelope of signal and noise at the signal's amplitude as set (its level)");
  }
  void Check(const TSignalSettings&) const override {
    if (!(attackMs_ >= 0.1 && attackMs_ <= 1000)) throw std::invalid_argument("the AGC's attack must be 0.1 to 1000 ms");
    if (!(decayMs_ >= 1 && decayMs_ <= 60000)) throw std::invalid_argument("the AGC's decay must be 1 to 60000 ms");
    if (decayMs_ < attackMs_) throw std::invalid_argument("the AGC's decay must not be shorter than its attack");
  }

  std::unique_ptr<TImpairmentRun> Start(const TImpairmentStart& start) const override {
    return std::make_unique<TAgcRun>(start, attackMs_, decayMs_);
  }

 private:
  double attackMs_;
  double decayMs_;
};

std::shared_ptr<const TImpairment> Make(const std::vector<double>& p) { return std::make_shared<TAgc>(p.at(0), p.at(1)); }

std::shared_ptr<const TImpairment> Read(const TFieldReader& fields) {
  return std::make_shared<TAgc>(fields.Number("attack_ms").value_or(0), fields.Number("decay_ms").value_or(0));
}

}  // namespace

TImpairmentKind AgcKind() {
  TImpairmentKind kind;
  kind.model = "agc";
  kind.help = "agc (2 ms, 200 ms), agcslow (2 ms, 1000 ms): the receiver's AGC, attack and decay; agc:ATTACK_MS:DECAY_MS";
  kind.presets = {{"agc", {Make({2, 200})}}, {"agcslow", {Make({2, 1000})}}};
  kind.form = "agc";
  kind.parameters = {{"ATTACK_MS", "ms", "attack time constant of the receiver's AGC"},
                     {"DECAY_MS", "ms", "decay time constant of the receiver's AGC"}};
  kind.make = Make;
  kind.read = Read;
  return kind;
}

}  // namespace varnock::sweep
