// A sender whose edges wander: each change between mark and space moved by its own random
// amount, uniform within plus or minus the jitter, as from a keying line polled by an
// operating system's timer. Uniform, not Gaussian: with at most a quarter bit either side
// no edge ever passes another, and the spread is known to the millisecond.

#include <cstdint>
#include <stdexcept>

#include "signal/OneNumberKind.h"
#include "signal/Recording.h"
#include "signal/SenderTiming.h"

namespace varnock::sweep {
namespace {

class TEdgeJitter final : public TImpairment {
 public:
  static constexpr const char* kModel = "jitter";
  static constexpr const char* kField = "jitter_ms";
  explicit TEdgeJitter(double ms) : ms_(ms) {}

  std::string_view Model() const override { return kModel; }
  void Describe(TFieldWriter& out) const override {
    out.Number(kField, ms_);
    out.Text("jitter_is", "each edge moved uniformly within plus or minus this");
  }
  void Check(const TSignalSettings& signal) const override {
    if (!(ms_ >= 0 && ms_ <= BitMs(signal.keying) / 4))
      throw std::invalid_argument("the edge jitter must be 0 to a quarter of a bit");
  }

  void Send(TSending& sending) const override {
    if (sending.halfBitEnds.empty()) SetHalfBitLengths(sending, HalfBitLengths(sending));
    const std::uint64_t width = 2 * TimeUnits(ms_, sending.keying.sampleRate);
    TXoshiro256 random = sending.Stream("jitter");
    // The first start bit's edge is the time axis's origin and stays.
    const std::vector<std::uint8_t>& levels = sending.halfBitLevels;
    for (std::size_t i = 0; i + 1 < levels.size(); ++i)
      if (levels[i] != levels[i + 1])
        sending.halfBitEnds[i] += static_cast<std::uint64_t>(random.Uniform() * static_cast<double>(width)) - width / 2;
  }

 private:
  double ms_;
};

}  // namespace

TImpairmentKind JitterKind() {
  return OneNumberKind<TEdgeJitter>("jitter:JITTER_MS: each edge moved at random, uniform within plus or minus that",
                                    {"JITTER_MS", "ms", "largest move of an edge, either way"});
}

}  // namespace varnock::sweep
