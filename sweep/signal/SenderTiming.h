#pragma once
// The sender's timing as the impairments of its keying change it: each half bit's length
// on the time axis (2^-32 samples), character by character. A sending whose half bits last
// as its keying says has no ends of its own (TSending::halfBitEnds empty); the first change
// sets them all, and the modulator then keys its edges there.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "signal/Impairment.h"

namespace varnock::sweep {

// Milliseconds on the time axis, rounded.
std::uint64_t TimeUnits(double ms, int sampleRate);

// Half bits of one character: start bit, five data bits, stop bits.
std::size_t CharacterHalfBits(const TKeying& keying);

// Each half bit's length: the sending's own ends, or those its keying gives (the
// modulator's edges to the unit).
std::vector<std::uint64_t> HalfBitLengths(const TSending& sending);
// Sets the ends from the lengths.
void SetHalfBitLengths(TSending& sending, const std::vector<std::uint64_t>& lengths);

// Each character's stop element as one length, set by `stop(character, length)` which
// returns the new one; the element's half bits share it evenly.
template <class TStop>
void ChangeStops(TSending& sending, TStop stop) {
  std::vector<std::uint64_t> lengths = HalfBitLengths(sending);
  const std::size_t size = CharacterHalfBits(sending.keying);
  const std::size_t stopHalfBits = static_cast<std::size_t>(sending.keying.stopHalfBits);
  for (std::size_t first = 0; first + size <= lengths.size(); first += size) {
    std::uint64_t* element = lengths.data() + first + size - stopHalfBits;
    std::uint64_t length = 0;
    for (std::size_t i = 0; i < stopHalfBits; ++i) length += element[i];
    length = stop(first / size, length);
    for (std::size_t i = 0; i < stopHalfBits; ++i) element[i] = length / stopHalfBits;
    element[stopHalfBits - 1] += length % stopHalfBits;
  }
  SetHalfBitLengths(sending, lengths);
}

// Bit and stop element of the keying, in ms, for the impairments' checks.
double BitMs(const TKeying& keying);
double StopMs(const TKeying& keying);

}  // namespace varnock::sweep
