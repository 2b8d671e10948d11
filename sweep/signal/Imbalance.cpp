// Tone imbalance: mark and space sent at different levels, as by a transmitter or receiver
// whose audio response tilts across the shift, or with one tone missing altogether. The
// stronger tone keeps the signal's level (and the SNR stays that of the signal as set);
// the weaker is the given number of dB below it.

#include <cmath>
#include <stdexcept>
#include <vector>

#include "signal/Channel.h"
#include "signal/DeterministicMath.h"
#include "signal/ToneShare.h"

namespace varnock::sweep {
namespace {

constexpr double kMaxImbalanceDb = 40;

class TImbalanceRun final : public TImpairmentRun {
 public:
  TImbalanceRun(const TSending& sending, double markGain, double spaceGain)
      : share_(sending), markGain_(markGain), spaceGain_(spaceGain) {}

  void Complex(TComplex* signal, std::size_t count) override {
    if (shares_.size() < count) shares_.resize(count);
    share_.Generate(shares_.data(), count);
    for (std::size_t i = 0; i < count; ++i) {
      const double gain = spaceGain_ + (markGain_ - spaceGain_) * shares_[i];
      signal[i].re *= gain;
      signal[i].im *= gain;
    }
  }

 private:
  TToneShare share_;
  double markGain_, spaceGain_;
  std::vector<double> shares_;
};

class TImbalance final : public TImpairment {
 public:
  enum class TMissing { None, Mark, Space };
  TImbalance(double spaceDb, TMissing missing) : spaceDb_(spaceDb), missing_(missing) {}

  std::string_view Model() const override { return "imbalance"; }
  void Describe(TFieldWriter& out) const override {
    if (missing_ == TMissing::None)
      out.Number("space_db", spaceDb_);
    else
      out.Text("missing_tone", missing_ == TMissing::Mark ? "mark" : "space");
  }
  void Check(const TSignalSettings&) const override {
    if (missing_ == TMissing::None && !(std::fabs(spaceDb_) <= kMaxImbalanceDb))
      throw std::invalid_argument("the space tone's level relative to mark must be -40 to 40 dB (mark-only and "
                                  "space-only leave a tone out)");
  }

  std::unique_ptr<TImpairmentRun> Start(const TImpairmentStart& start) const override {
    double mark = 1, space = 1;
    if (missing_ == TMissing::Mark) mark = 0;
    if (missing_ == TMissing::Space) space = 0;
    // The weaker tone is below the signal's level, the stronger at it.
    const double weaker = std::sqrt(PowerRatioFromDb(-std::fabs(spaceDb_)));
    if (missing_ == TMissing::None) (spaceDb_ < 0 ? space : mark) = weaker;
    return std::make_unique<TImbalanceRun>(start.sending, mark, space);
  }

 private:
  double spaceDb_;
  TMissing missing_;
};

std::shared_ptr<const TImpairment> Make(const std::vector<double>& p) {
  return std::make_shared<TImbalance>(p.at(0), TImbalance::TMissing::None);
}

std::shared_ptr<const TImpairment> Read(const TFieldReader& fields) {
  const std::string missing = fields.Text("missing_tone").value_or("");
  if (missing == "mark") return std::make_shared<TImbalance>(0, TImbalance::TMissing::Mark);
  if (missing == "space") return std::make_shared<TImbalance>(0, TImbalance::TMissing::Space);
  return Make({fields.Number("space_db").value_or(0)});
}

}  // namespace

TImpairmentKind ImbalanceKind() {
  TImpairmentKind kind;
  kind.model = "imbalance";
  kind.help =
      "mark-only, space-only: one tone missing; imbalance:SPACE_DB: the space tone that many dB from mark "
      "(below 0: space weaker, above: mark weaker), -40 to 40";
  kind.presets = {{"mark-only", {std::make_shared<TImbalance>(0, TImbalance::TMissing::Space)}},
                  {"space-only", {std::make_shared<TImbalance>(0, TImbalance::TMissing::Mark)}}};
  kind.form = "imbalance";
  kind.parameters = {{"SPACE_DB", "dB", "level of the space tone relative to mark"}};
  kind.make = Make;
  kind.read = Read;
  return kind;
}

}  // namespace varnock::sweep
