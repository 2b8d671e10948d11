// A sender whose stop element is longer than the keying's: a fixed length, as from an FSK
// keying line that releases late or a program keying "slow RTTY", or a random one per
// character, as from a sender that keys each character when its software gets to it.

#include <stdexcept>

#include "signal/Channel.h"
#include "signal/Recording.h"
#include "signal/SenderTiming.h"

namespace varnock::sweep {
namespace {

constexpr double kMaxStopMs = 2000;

class TStopLength final : public TImpairment {
 public:
  TStopLength(double ms, bool random) : ms_(ms), random_(random) {}

  std::string_view Model() const override { return random_ ? "stop-random" : "stop"; }
  void Describe(TFieldWriter& out) const override { out.Number(random_ ? "max_stop_ms" : "stop_ms", ms_); }
  void Check(const TSignalSettings& signal) const override {
    const double low = random_ ? StopMs(signal.keying) : BitMs(signal.keying) / 2;
    if (!(ms_ >= low && ms_ <= kMaxStopMs))
      throw std::invalid_argument(std::string(random_ ? "the longest stop element" : "the stop element") + " must be " +
                                  (random_ ? "the keying's stop element" : "half a bit") + " to 2000 ms");
  }

  void Send(TSending& sending) const override {
    const std::uint64_t length = TimeUnits(ms_, sending.keying.sampleRate);
    if (!random_) {
      ChangeStops(sending, [&](std::size_t, std::uint64_t) { return length; });
      return;
    }
    // Uniform between the keying's stop element and the longest.
    const std::uint64_t nominal = TimeUnits(StopMs(sending.keying), sending.keying.sampleRate);
    const std::uint64_t spread = length > nominal ? length - nominal : 0;
    TXoshiro256 random = sending.Stream("stop");
    ChangeStops(sending, [&](std::size_t, std::uint64_t) {
      return nominal + static_cast<std::uint64_t>(random.Uniform() * static_cast<double>(spread));
    });
  }

 private:
  double ms_;
  bool random_;
};

std::shared_ptr<const TImpairment> MakeFixed(const std::vector<double>& p) { return std::make_shared<TStopLength>(p.at(0), false); }
std::shared_ptr<const TImpairment> MakeRandom(const std::vector<double>& p) { return std::make_shared<TStopLength>(p.at(0), true); }

std::shared_ptr<const TImpairment> ReadFixed(const TFieldReader& fields) {
  return std::make_shared<TStopLength>(fields.Number("stop_ms").value_or(0), false);
}
std::shared_ptr<const TImpairment> ReadRandom(const TFieldReader& fields) {
  return std::make_shared<TStopLength>(fields.Number("max_stop_ms").value_or(0), true);
}

}  // namespace

TImpairmentKind StopKind() {
  TImpairmentKind kind;
  kind.model = "stop";
  kind.help = "stop:STOP_MS: every stop element that long (slow RTTY: 22 to 60 ms)";
  kind.form = "stop";
  kind.parameters = {{"STOP_MS", "ms", "length of every stop element"}};
  kind.make = MakeFixed;
  kind.read = ReadFixed;
  return kind;
}

TImpairmentKind StopRandomKind() {
  TImpairmentKind kind;
  kind.model = "stop-random";
  kind.help = "stop-random:MAX_MS: each stop element uniform between the keying's and that long";
  kind.form = "stop-random";
  kind.parameters = {{"MAX_MS", "ms", "longest stop element"}};
  kind.make = MakeRandom;
  kind.read = ReadRandom;
  return kind;
}

}  // namespace varnock::sweep
