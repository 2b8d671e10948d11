#pragma once
// Continuous-phase FSK of start-stop ITA2 characters, as the analytic signal
// e^{j phase}. Bit edges come from exact integer arithmetic on the bit rate as a
// fraction, and the phase is a 64-bit turn accumulator, so neither the timing nor the
// phase drifts however long the recording.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "signal/DeterministicMath.h"

namespace varnock::sweep {

// A positive fraction num/den, kept in lowest terms.
struct TRational {
  std::uint64_t num = 1;
  std::uint64_t den = 1;
  double Value() const { return static_cast<double>(num) / static_cast<double>(den); }
};
TRational MakeRational(std::uint64_t num, std::uint64_t den);

struct TKeying {
  TRational baud{500, 11};  // bits per second: 45.45 baud, 22 ms bits
  int stopHalfBits = 3;     // 1.5 stop bits
  int sampleRate = 8000;
};

// Whether the bit rate's fraction is coarse enough for the integer edge arithmetic at
// this sample rate (rate x denominator below 2^32, numerator below 2^31).
bool FitsTheTimeAxis(const TKeying& keying);

// Mark (1) or space (0) for each half bit of the characters: a start bit of space,
// five data bits with the lowest first, then the stop bits of mark.
std::vector<std::uint8_t> HalfBitLevels(const std::vector<std::uint8_t>& codes, int stopHalfBits);

// Phase step per sample for a tone, in 2^-64 turns.
std::uint64_t PhaseStep(double hz, int sampleRate);

// Positions on the time axis are counted in 2^-32 samples.
inline constexpr double kTimeUnitsPerSample = 0x1.0p32;

class TFskModulator {
 public:
  // `delay` (in 2^-32 samples) shifts the whole signal later: sample n is the signal at
  // time n - delay. Before the first start bit and after the last stop bit the
  // transmitter sends mark.
  TFskModulator(const std::vector<std::uint8_t>& halfBitLevels, const TKeying& keying,
                double markHz, double spaceHz, std::uint64_t delay = 0);
  // The same with each half bit's end given (in 2^-32 samples from the first start bit's
  // edge, not decreasing), for a sender whose timing is not the keying's: only the ends of
  // the runs of one level count. Consecutive runs must be a sample or more apart.
  TFskModulator(const std::vector<std::uint8_t>& halfBitLevels, const std::vector<std::uint64_t>& halfBitEnds,
                const TKeying& keying, double markHz, double spaceHz, std::uint64_t delay = 0);

  // Samples needed to hold every half bit of the undelayed signal.
  std::uint64_t SampleCount() const { return sampleCount_; }

  // The next `count` samples of e^{j phase}.
  void Generate(TCosSin* out, std::size_t count);

 private:
  struct TRun {
    std::uint8_t level;
    std::uint32_t halfBits;
    std::uint64_t end;  // with explicit ends: the run's last half bit's
  };
  TFskModulator(const std::vector<std::uint8_t>& halfBitLevels, const std::vector<std::uint64_t>* halfBitEnds,
                const TKeying& keying, double markHz, double spaceHz, std::uint64_t delay);
  void AdvanceEdge();

  const TSinCosTable& sinCos_;
  std::vector<TRun> runs_;
  std::uint64_t step_[2];      // phase step of space (0) and mark (1)
  std::uint64_t halfQuot_;     // one half bit in 2^-32 samples: halfQuot_ + halfRem_/halfDen_
  std::uint64_t halfRem_;
  std::uint64_t halfDen_;
  std::uint64_t sampleCount_;
  bool timed_;                 // the runs' ends are given
  std::uint64_t delay_;

  std::uint64_t phase_;        // phase at the current sample, in 2^-64 turns
  std::uint64_t sample_ = 0;   // index of the next sample
  std::size_t run_ = 0;        // run in force after the next edge
  std::uint8_t level_ = 1;     // level before the next edge
  std::uint64_t edge_;         // time of the next level change
  std::uint64_t edgeRem_ = 0;  // its remainder, in 1/halfDen_ of a time unit
  bool edgesLeft_;
};

}  // namespace varnock::sweep
