#include "ideal/IdealDetector.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>


namespace varnock::sweep::ideal {
namespace {

// Where half bits fall on the sample axis: half bit h begins at h R / (2N) samples, R the
// sample rate times the bit rate's denominator, N its numerator (see FskModulator.h).
class THalfBitClock {
 public:
  explicit THalfBitClock(const TKeying& keying) {
    if (!FitsTheTimeAxis(keying)) throw std::invalid_argument("the bit rate's fraction is too fine for this sample rate");
    const std::uint64_t r = static_cast<std::uint64_t>(keying.sampleRate) * keying.baud.den;
    twoN_ = 2 * keying.baud.num;
    quotient_ = r / twoN_;
    remainder_ = r % twoN_;
  }

  // The first sample at or after the start of half bit h: the samples of a bit are those
  // whose time lies in it. The modulator gives sample n the level in force at time n.
  // Exact for h below 2^32 (remainder_ < 2^32).
  std::uint64_t FirstSample(std::uint64_t h) const {
    const std::uint64_t spill = h * remainder_;
    return h * quotient_ + spill / twoN_ + (spill % twoN_ != 0 ? 1 : 0);
  }

 private:
  std::uint64_t twoN_, quotient_, remainder_;
};

}  // namespace

std::uint64_t CharacterSlots(std::uint64_t count, const TKeying& keying) {
  const THalfBitClock clock(keying);
  const std::uint64_t perCharacter = 12 + static_cast<std::uint64_t>(keying.stopHalfBits);
  // A first guess from the mean length, then exact steps (the guess is off by at most one).
  const double samplesPerCharacter =
      perCharacter * keying.sampleRate * static_cast<double>(keying.baud.den) / (2.0 * keying.baud.num);
  auto slots = static_cast<std::uint64_t>(static_cast<double>(count) / samplesPerCharacter);
  while (slots > 0 && clock.FirstSample(slots * perCharacter) > count) --slots;
  while (clock.FirstSample((slots + 1) * perCharacter) <= count) ++slots;
  return slots;
}

namespace {

// The five data bits of `slots` characters, the first sample of half bit h at `first(h)`.
template <class TFirstSample>
std::vector<std::uint8_t> Detect(std::span<const float> samples, const TIdealSettings& settings, std::uint64_t slots,
                                 TFirstSample first) {
  const TKeying& keying = settings.keying;
  const std::uint64_t perCharacter = 12 + static_cast<std::uint64_t>(keying.stopHalfBits);

  // One table of each tone's cos and sin of w m from a window's first sample serves all
  // windows, as long as the longest bit. Only the energy counts, so the phase a window
  // starts at does not matter.
  std::size_t longest = 1;
  for (std::uint64_t k = 0; k < slots; ++k)
    for (std::uint64_t bit = 0; bit < 5; ++bit) {
      const std::uint64_t h = k * perCharacter + 2 + 2 * bit;
      longest = std::max(longest, static_cast<std::size_t>(first(h + 2) - first(h)));
    }
  std::vector<double> markCos(longest), markSin(longest), spaceCos(longest), spaceSin(longest);
  const double turn = 2 * std::numbers::pi / keying.sampleRate;
  for (std::size_t m = 0; m < longest; ++m) {
    const double t = turn * static_cast<double>(m);
    markCos[m] = std::cos(settings.markHz * t);
    markSin[m] = std::sin(settings.markHz * t);
    spaceCos[m] = std::cos(settings.spaceHz * t);
    spaceSin[m] = std::sin(settings.spaceHz * t);
  }

  std::vector<std::uint8_t> codes(static_cast<std::size_t>(slots));
  for (std::uint64_t k = 0; k < slots; ++k) {
    std::uint8_t code = 0;
    for (std::uint64_t bit = 0; bit < 5; ++bit) {
      // Half bits 0 and 1 are the start bit; data bit b is half bits 2 + 2b and 3 + 2b.
      const std::uint64_t h = k * perCharacter + 2 + 2 * bit;
      const std::size_t from = static_cast<std::size_t>(first(h));
      const std::size_t to = static_cast<std::size_t>(first(h + 2));
      const float* x = samples.data() + from;
      double markRe = 0, markIm = 0, spaceRe = 0, spaceIm = 0;
      for (std::size_t m = 0; m < to - from; ++m) {
        markRe += x[m] * markCos[m];
        markIm += x[m] * markSin[m];
        spaceRe += x[m] * spaceCos[m];
        spaceIm += x[m] * spaceSin[m];
      }
      if (markRe * markRe + markIm * markIm > spaceRe * spaceRe + spaceIm * spaceIm)
        code = static_cast<std::uint8_t>(code | (1u << bit));
    }
    codes[static_cast<std::size_t>(k)] = code;
  }
  return codes;
}

}  // namespace

std::vector<std::uint8_t> DetectCodes(std::span<const float> samples, const TIdealSettings& settings) {
  const THalfBitClock clock(settings.keying);
  return Detect(samples, settings, CharacterSlots(samples.size(), settings.keying),
                [&](std::uint64_t h) { return clock.FirstSample(h); });
}

std::vector<std::uint8_t> DetectCodes(std::span<const float> samples, const TIdealSettings& settings,
                                      const std::vector<std::uint64_t>& halfBitEnds) {
  const std::uint64_t perCharacter = 12 + static_cast<std::uint64_t>(settings.keying.stopHalfBits);
  // Half bit h begins where h - 1 ends; its first sample is the one at or after that.
  const auto first = [&](std::uint64_t h) -> std::uint64_t {
    const std::uint64_t start = h == 0 ? 0 : halfBitEnds[static_cast<std::size_t>(h - 1)];
    return (start >> 32) + ((start & 0xFFFFFFFFu) != 0 ? 1 : 0);
  };
  // The characters sent whose slots lie wholly within the samples.
  std::uint64_t slots = halfBitEnds.size() / perCharacter;
  while (slots > 0 && first(slots * perCharacter) > samples.size()) --slots;
  return Detect(samples, settings, slots, first);
}

}  // namespace varnock::sweep::ideal
