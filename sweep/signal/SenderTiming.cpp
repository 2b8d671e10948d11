/*
 * Converts between half bit lengths and the running ends a sending stores, in fixed-point units of
 * a sample. Callers read lengths, change them and write them back. With no ends stored, the
 * lengths come from the keying in integer arithmetic.
 */
#include "signal/SenderTiming.h"

#include <cmath>

namespace varnock::sweep {

std::uint64_t TimeUnits(double ms, int sampleRate) {
  return static_cast<std::uint64_t>(std::floor(ms / 1000.0 * sampleRate * kTimeUnitsPerSample + 0.5));
}

// Counted in half bits: 2 × (1 start + 5 data) = 12, plus the stop; 3 stop half bits give 15.
std::size_t CharacterHalfBits(const TKeying& keying) { return 12 + static_cast<std::size_t>(keying.stopHalfBits); }

std::vector<std::uint64_t> HalfBitLengths(const TSending& sending) {
  std::vector<std::uint64_t> lengths(sending.halfBitLevels.size());
  if (!sending.halfBitEnds.empty()) {
    std::uint64_t start = 0;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
      lengths[i] = sending.halfBitEnds[i] - start;
      start = sending.halfBitEnds[i];
    }
    return lengths;
  }
  // As the modulator keys them: each end the exact one rounded down, the remainder carried.
  const std::uint64_t numerator =
      (static_cast<std::uint64_t>(sending.keying.sampleRate) * sending.keying.baud.den) << 32;
  const std::uint64_t den = 2 * sending.keying.baud.num;
  std::uint64_t remainder = 0;
  for (std::uint64_t& length : lengths) {
    // Carrying the remainder stops rounding from accumulating: numerator 10 over den 4 gives
    // lengths 2, 3, 2, 3, so ends 2, 5, 7, 10.
    remainder += numerator % den;
    length = numerator / den + remainder / den;
    remainder %= den;
  }
  return lengths;
}

void SetHalfBitLengths(TSending& sending, const std::vector<std::uint64_t>& lengths) {
  sending.halfBitEnds.resize(lengths.size());
  std::uint64_t end = 0;
  for (std::size_t i = 0; i < lengths.size(); ++i) sending.halfBitEnds[i] = end += lengths[i];
}

double BitMs(const TKeying& keying) { return 1000.0 / keying.baud.Value(); }
double StopMs(const TKeying& keying) { return BitMs(keying) * keying.stopHalfBits / 2; }

}  // namespace varnock::sweep
