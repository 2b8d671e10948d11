#pragma once
// What the manifest says about a recording's signal and channel, beyond its name: what
// the built-in ideal detector needs to know the bits' timing and tones, and what the
// report needs for the limits it draws (the bit rate for Eb/N0, the fading for whether a
// closed form holds) and to tell noise alone from a signal. Each field is empty when the
// manifest does not give it.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace varnock::sweep::run {

struct TRecordingSignal {
  std::string channelModel;              // "awgn", "watterson", "noise"; empty when not given
  std::optional<double> delayMs;         // the second path's delay (watterson)
  std::optional<double> spreadHz;        // Doppler spread, 2 sigma (watterson)
  std::optional<double> baud;            // signal.baud
  std::optional<std::uint64_t> baudNum;  // signal.baud_fraction, NUM/DEN or NUM
  std::optional<std::uint64_t> baudDen;
  std::optional<double> stopBits;        // 1, 1.5 or 2
  std::optional<double> markHz;          // signal.sent_mark_hz: the tones in the audio
  std::optional<double> spaceHz;         // signal.sent_space_hz
  std::optional<bool> unshiftOnSpace;
  std::optional<int> sampleRate;         // signal.sample_rate
  std::optional<double> durationS;       // duration_s

  // The noise channel: no signal was sent.
  bool NoSignal() const { return channelModel == "noise"; }
};

// The fields above from one entry of "recordings" (the `index`-th, for messages). Throws
// std::runtime_error ("recording N: \"signal\".\"baud\" is not a number") for a field of
// the wrong type.
TRecordingSignal ReadRecordingSignal(const nlohmann::json& entry, std::size_t index);

}  // namespace varnock::sweep::run
