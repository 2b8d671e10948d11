#include "signal/ToneShare.h"

#include <algorithm>

namespace varnock::sweep {
namespace {

// The walk's mark step: 2^-20 turns, small enough that its sine is its angle to 1e-11.
constexpr std::uint64_t kMarkStep = std::uint64_t{1} << 44;

}  // namespace

TToneShare::TToneShare(const TSending& sending)
    : walk_(sending.halfBitLevels, sending.keying, sending.keying.sampleRate * 0x1.0p-20, 0),
      perUnitSin_(1.0 / SinCosTable()(kMarkStep).sin) {
  walk_.Generate(&ahead_, 1);
}

double TToneShare::Share(const TCosSin& from, const TCosSin& to) const {
  // sin(to - from) over sin(mark step): the step's share of mark.
  const double sine = to.sin * from.cos - to.cos * from.sin;
  return std::clamp(sine * perUnitSin_, 0.0, 1.0);
}

void TToneShare::Generate(double* out, std::size_t count) {
  if (buffer_.size() < count) buffer_.resize(count);
  walk_.Generate(buffer_.data(), count);
  for (std::size_t i = 0; i < count; ++i) {
    const double after = Share(ahead_, buffer_[i]);
    out[i] = 0.5 * (before_ + after);
    before_ = after;
    ahead_ = buffer_[i];
  }
}

}  // namespace varnock::sweep
