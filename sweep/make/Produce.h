#pragma once
// Producing one planned recording: its samples, their digest, and its audio file.

#include <cstdint>
#include <string>

#include "make/Plan.h"

namespace varnock::sweep::make {

struct TRecordingResult {
  std::uint64_t samples = 0;
  double seconds = 0;
  std::uint64_t clipped = 0;
  std::size_t codesOnAir = 0;
  std::string sha256;
};

// Generates one recording, hashing its stored samples; writes the audio file too when
// `path` is not empty. Throws std::runtime_error for a file that cannot be written.
TRecordingResult Produce(const TPlan& plan, const TRecordingPlan& recording, const std::string& path);

}  // namespace varnock::sweep::make
