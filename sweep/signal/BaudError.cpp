// A sender whose bit rate is off: a keyer's clock or a sound card's sample rate a fraction
// of a percent away from the nominal, so every bit is as much too long or short and a
// receiver's timing slips along each character.

#include <cmath>
#include <stdexcept>

#include "signal/OneNumberKind.h"
#include "signal/Ranges.h"
#include "signal/Recording.h"
#include "signal/SenderTiming.h"

namespace varnock::sweep {
namespace {

// The error is given in hundredths of a percent, so the keyed rate stays an exact fraction.
constexpr double kSteps = 10000;
__extension__ using TWide = unsigned __int128;

class TBaudError final : public TImpairment {
 public:
  static constexpr const char* kModel = "baud-error";
  static constexpr const char* kField = "error_pct";
  explicit TBaudError(double percent) : percent_(percent) {}

  std::string_view Model() const override { return kModel; }
  void Describe(TFieldWriter& out) const override { out.Number(kField, percent_); }
  void Check(const TSignalSettings& signal) const override {
    if (!(percent_ >= -10 && percent_ <= 10)) throw std::invalid_argument("the baud-rate error must be -10 to 10 %");
    if (std::fabs(percent_ * 100 - std::round(percent_ * 100)) > 1e-6)
      throw std::invalid_argument("the baud-rate error is given to 0.01 % at most");
    const TKeying keyed = Keyed(signal.keying);
    if (keyed.baud.Value() * kSamplesPerBit > keyed.sampleRate)
      throw std::invalid_argument("the bit rate with its error must be at most a quarter of the sample rate");
    if (!FitsTheTimeAxis(keyed))
      throw std::invalid_argument("the bit rate with its error has too many digits for this sample rate");
  }

  void Send(TSending& sending) const override {
    const TRational nominal = sending.keying.baud;
    sending.keying = Keyed(sending.keying);
    if (sending.halfBitEnds.empty()) return;
    // Ends set before: each scaled by the ratio of the bit lengths.
    const TRational keyed = sending.keying.baud;
    for (std::uint64_t& end : sending.halfBitEnds)
      end = static_cast<std::uint64_t>(TWide{end} * nominal.num * keyed.den / (TWide{nominal.den} * keyed.num));
  }

 private:
  TKeying Keyed(TKeying keying) const {
    const auto steps = static_cast<std::uint64_t>(std::llround(kSteps + percent_ * 100));
    keying.baud = MakeRational(keying.baud.num * steps, keying.baud.den * static_cast<std::uint64_t>(kSteps));
    return keying;
  }

  double percent_;
};

}  // namespace

TImpairmentKind BaudErrorKind() {
  return OneNumberKind<TBaudError>("baud-error:ERROR_PCT: the sender's bit rate off by that percentage (to 0.01 %)",
                                   {"ERROR_PCT", "%", "error of the sender's bit rate"});
}

}  // namespace varnock::sweep
