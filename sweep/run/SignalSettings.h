#pragma once
// The signal settings of one recording, as the manifest's "signal" and "audio" objects give
// them (docs/sweep-manifest.md): what a built-in decoder is tuned to.

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace varnock::sweep::run {

struct TSignalSettings {
  double baud = 0;               // decimal approximation
  std::string baudFraction;      // exact rate, "500/11" or "50"; empty when not given
  double stopBits = 0;           // 1, 1.5 or 2
  double markHz = 0, spaceHz = 0;          // as set, before offset and polarity
  double sentMarkHz = 0, sentSpaceHz = 0;  // the tones in the audio for mark and space
  double offsetHz = 0;
  bool reverse = false;          // mark and space swapped by the sender
  bool unshiftOnSpace = false;   // FIGS sent again after a space before figures
  double idleSeconds = 0;        // idle asked for before and after the text
  int sampleRate = 0;            // Hz
};

// The settings of recording `index` (counted from 0) of the manifest, from its entry;
// nothing when the entry has no "signal" object (a manifest written by hand). Throws
// std::runtime_error ("recording N: ...") when the object is there but a field is missing
// or of the wrong type.
std::optional<TSignalSettings> ReadSignalSettings(const nlohmann::json& entry, size_t index);

}  // namespace varnock::sweep::run
