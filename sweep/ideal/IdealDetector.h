#pragma once
// The ideal non-coherent detector of the bench's recordings: it knows what `make` sent
// apart from the bits (tones, bit rate, stop bits, sample rate) and that the first start
// bit begins at the first sample, with the characters back to back after it. So it needs
// no start-bit search: every character's bits are where the transmitter put them, and
// each data bit is decided by comparing the energy at the two tones over exactly that
// bit, |sum x(n) e^{-j 2 pi f n / rate}|^2 for mark against space. Phase is not used.
//
// It has no squelch: every character slot of the recording is decided and printed, noise
// alone included. On a fading channel its windows keep the transmitter's timing, which
// is that of the first path.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "signal/FskModulator.h"

namespace varnock::sweep::ideal {

struct TIdealSettings {
  double markHz = 2125;  // the tones as sent (after offset and polarity)
  double spaceHz = 2295;
  TKeying keying;        // exact bit rate, stop bits, sample rate
};

// The characters whose slots (start bit to the end of the stop bits) lie wholly within
// `count` samples.
std::uint64_t CharacterSlots(std::uint64_t count, const TKeying& keying);

// The five data bits of every character slot, as codes (0..31), lowest bit first on air.
// The start and stop bits are not looked at: a receiver that knows the timing needs them
// for nothing.
std::vector<std::uint8_t> DetectCodes(std::span<const float> samples, const TIdealSettings& settings);
// The same with the sender's own timing: each half bit's end in 2^-32 samples, as the
// sending carries them when the channel changed its timing (signal/SenderTiming.h).
std::vector<std::uint8_t> DetectCodes(std::span<const float> samples, const TIdealSettings& settings,
                                      const std::vector<std::uint64_t>& halfBitEnds);

}  // namespace varnock::sweep::ideal
