#pragma once
// Reading DIR/manifest.json, the list of recordings that the make step wrote.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ManifestFormat.h"
#include "SignalSettings.h"

namespace varnock::sweep::run {

// One recording. Paths are relative to DIR, in UTF-8, as the manifest has them.
struct TRecording {
  std::string id;    // unique; the stem of its printout's file names
  std::string file;  // the recording
  std::string text;  // the text that was sent; empty when the manifest has none

  // What the report sorts and labels by (the run step needs none of it). Empty or
  // nothing when the manifest does not say.
  std::string textSha256;            // of the text's bytes, from the manifest's texts[]
  std::string channel;               // the channel's name
  std::optional<double> snrDb;       // nothing for a clean recording
  std::optional<double> snrBandwidthHz;
  std::optional<std::uint64_t> seed;
  std::optional<TSignalSettings> signal;  // for the built-in decoders
  // The channel's model ("awgn", "watterson", or "noise": no signal at all), the second
  // path's delay and Doppler spread, and the length: for the report's limits and its
  // count of what decoders print on noise alone.
  std::string channelModel;
  std::optional<double> delayMs;
  std::optional<double> spreadHz;
  std::optional<double> durationS;

  bool NoSignal() const { return channelModel == "noise"; }
};

// The recordings in the manifest's order. Throws InputError ("DIR/manifest.json: problem")
// when it cannot be read, is not a manifest, is of a later version, or names a recording
// badly (an id that is not a safe file name or is used twice, a path that is not relative,
// a field above of the wrong type).
std::vector<TRecording> ReadManifest(const std::filesystem::path& dir);

}  // namespace varnock::sweep::run
