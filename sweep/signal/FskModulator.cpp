#include "signal/FskModulator.h"

#include <limits>
#include <numeric>
#include <stdexcept>

namespace varnock::sweep {

TRational MakeRational(std::uint64_t num, std::uint64_t den) {
  if (num == 0 || den == 0) throw std::invalid_argument("a rate must be positive");
  const std::uint64_t g = std::gcd(num, den);
  return {num / g, den / g};
}

bool FitsTheTimeAxis(const TKeying& keying) {
  // rate * den << 32 must fit 64 bits, and products of remainders (below 2 num) with
  // counts below 2 num as well.
  return static_cast<std::uint64_t>(keying.sampleRate) * keying.baud.den < (std::uint64_t{1} << 32) &&
         keying.baud.num < (std::uint64_t{1} << 31);
}

std::vector<std::uint8_t> HalfBitLevels(const std::vector<std::uint8_t>& codes, int stopHalfBits) {
  std::vector<std::uint8_t> levels;
  levels.reserve(codes.size() * static_cast<std::size_t>(12 + stopHalfBits));
  for (const std::uint8_t code : codes) {
    levels.insert(levels.end(), 2, 0);
    for (int bit = 0; bit < 5; ++bit) levels.insert(levels.end(), 2, (code >> bit) & 1);
    levels.insert(levels.end(), static_cast<std::size_t>(stopHalfBits), 1);
  }
  return levels;
}

std::uint64_t PhaseStep(double hz, int sampleRate) {
  // hz / rate is below one half, so the product stays below 2^63.
  return static_cast<std::uint64_t>(hz / sampleRate * 0x1.0p64);
}

TFskModulator::TFskModulator(const std::vector<std::uint8_t>& levels, const TKeying& keying,
                             double markHz, double spaceHz, std::uint64_t delay)
    : TFskModulator(levels, nullptr, keying, markHz, spaceHz, delay) {}

TFskModulator::TFskModulator(const std::vector<std::uint8_t>& levels, const std::vector<std::uint64_t>& ends,
                             const TKeying& keying, double markHz, double spaceHz, std::uint64_t delay)
    : TFskModulator(levels, &ends, keying, markHz, spaceHz, delay) {}

TFskModulator::TFskModulator(const std::vector<std::uint8_t>& levels, const std::vector<std::uint64_t>* ends,
                             const TKeying& keying, double markHz, double spaceHz, std::uint64_t delay)
    : sinCos_(SinCosTable()), step_{PhaseStep(spaceHz, keying.sampleRate),
                                    PhaseStep(markHz, keying.sampleRate)},
      timed_(ends != nullptr), delay_(delay) {
  if (timed_ && ends->size() != levels.size()) throw std::invalid_argument("every half bit needs its end");
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const std::uint64_t end = timed_ ? (*ends)[i] : 0;
    if (!runs_.empty() && runs_.back().level == levels[i]) {
      ++runs_.back().halfBits;
      runs_.back().end = end;
    } else {
      runs_.push_back({levels[i], 1, end});
    }
  }
  // One half bit lasts rate * den / (2 num) samples; in 2^-32 samples as quotient and
  // remainder, so every edge is the exact one rounded down, with no drift.
  const std::uint64_t rate = static_cast<std::uint64_t>(keying.sampleRate);
  if (!FitsTheTimeAxis(keying)) throw std::invalid_argument("the bit rate's fraction is too fine for this sample rate");
  const std::uint64_t numerator = (rate * keying.baud.den) << 32;
  halfDen_ = 2 * keying.baud.num;
  halfQuot_ = numerator / halfDen_;
  halfRem_ = numerator % halfDen_;

  // The undelayed signal's end, in 2^-32 samples (checked against overflow).
  const std::uint64_t halfBits = levels.size();
  if (halfBits > std::numeric_limits<std::uint64_t>::max() / 4 / (halfQuot_ + 1))
    throw std::invalid_argument("the recording is too long");
  // halfRem_ * halfBits could overflow: split halfBits by the denominator first.
  const std::uint64_t end = !timed_ ? halfQuot_ * halfBits + halfRem_ * (halfBits / halfDen_) +
                                          halfRem_ * (halfBits % halfDen_) / halfDen_
                            : runs_.empty() ? 0 : runs_.back().end;
  // Room for the delay and for the edge arithmetic beyond the end.
  if (timed_ && end > (std::uint64_t{1} << 62)) throw std::invalid_argument("the recording is too long");
  sampleCount_ = (end >> 32) + ((end & 0xFFFFFFFFu) != 0 ? 1 : 0);

  // Mark before the start: the phase at sample 0 is that of time -delay.
  // Whole samples in integers (wrapping is the phase's own modulo), the fraction in
  // double: a product of more than one turn would not fit the conversion.
  const std::uint64_t lead = step_[1] * (delay >> 32) +
                             static_cast<std::uint64_t>(static_cast<double>(step_[1]) *
                                                        (static_cast<double>(delay & 0xFFFFFFFFu) / kTimeUnitsPerSample));
  phase_ = 0 - lead;
  edge_ = delay;
  edgesLeft_ = !runs_.empty();
}

void TFskModulator::AdvanceEdge() {
  // From the start of run_ to its end.
  if (timed_) {
    edge_ = delay_ + runs_[run_].end;
    return;
  }
  const std::uint64_t n = runs_[run_].halfBits;
  const std::uint64_t rem = edgeRem_ + halfRem_ * n;
  edge_ += halfQuot_ * n + rem / halfDen_;
  edgeRem_ = rem % halfDen_;
}

void TFskModulator::Generate(TCosSin* out, std::size_t count) {
  std::size_t i = 0;
  while (i < count) {
    // Samples whose whole interval [n, n+1) lies before the next edge keep one step.
    std::uint64_t plain = count - i;
    if (edgesLeft_) {
      const std::uint64_t edgeSample = edge_ >> 32;  // the interval holding the edge
      plain = edgeSample > sample_ ? std::min<std::uint64_t>(plain, edgeSample - sample_) : 0;
    }
    const std::uint64_t step = step_[level_];
    for (std::uint64_t k = 0; k < plain; ++k) {
      out[i++] = sinCos_(phase_);
      phase_ += step;
    }
    sample_ += plain;
    if (i == count) break;

    // The sample whose interval holds the edge: the step is shared in proportion to
    // the time on each side of it.
    out[i++] = sinCos_(phase_);
    const double before = static_cast<double>(edge_ & 0xFFFFFFFFu) / kTimeUnitsPerSample;
    const std::uint8_t next = runs_[run_].level;
    const auto difference = static_cast<std::int64_t>(step_[level_] - step_[next]);
    phase_ += step_[next] + static_cast<std::uint64_t>(
                                static_cast<std::int64_t>(static_cast<double>(difference) * before));
    ++sample_;
    level_ = next;
    AdvanceEdge();
    ++run_;
    if (run_ == runs_.size()) {
      // The last run is a stop bit, so the mark after it needs no edge of its own.
      edgesLeft_ = false;
    } else if ((edge_ >> 32) < sample_) {
      throw std::logic_error("two level changes within one sample");
    }
  }
}

}  // namespace varnock::sweep
