// A sender whose stop element is longer than the keying's: a fixed length, as from an FSK
// keying line that releases late or a program keying "slow RTTY", or a random one per
// character, as from a sender that keys each character when its software gets to it.

#include <stdexcept>

#include "signal/OneNumberKind.h"
#include "signal/Recording.h"
#include "signal/SenderTiming.h"

namespace varnock::sweep {
namespace {

constexpr double kMaxStopMs = 2000;

class TStopLength : public TImpairment {
 public:
  TStopLength(double ms, bool random) : ms_(ms), random_(random) {}

  std::string_view Model() const override { return random_ ? "stop-random" : "stop"; }
  void Describe(TFieldWriter& out) const override { out.Number(random_ ? "max_stop_ms" : "stop_ms", ms_); }
  void Check(const TSignalSettings& signal) const override {
    const double low = random_ ? StopMs(signal.keying) : BitMs(signal.keying) / 2;
    // The keying's own length as typed (33 ms) passes, whatever the last bit of its double.
    if (!(ms_ >= low - 1e-9 && ms_ <= kMaxStopMs))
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

struct TFixedStop final : TStopLength {
  static constexpr const char* kModel = "stop";
  static constexpr const char* kField = "stop_ms";
  explicit TFixedStop(double ms) : TStopLength(ms, false) {}
};
struct TRandomStop final : TStopLength {
  static constexpr const char* kModel = "stop-random";
  static constexpr const char* kField = "max_stop_ms";
  explicit TRandomStop(double ms) : TStopLength(ms, true) {}
};

}  // namespace

TImpairmentKind StopKind() {
  return OneNumberKind<TFixedStop>("stop:STOP_MS: every stop element that long (slow RTTY: 22 to 60 ms)",
                                   {"STOP_MS", "ms", "length of every stop element"});
}

TImpairmentKind StopRandomKind() {
  return OneNumberKind<TRandomStop>("stop-random:MAX_MS: each stop element uniform between the keying's and that long",
                                    {"MAX_MS", "ms", "longest stop element"});
}

}  // namespace varnock::sweep
