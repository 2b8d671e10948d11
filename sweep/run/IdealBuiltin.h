#pragma once
// The built-in decoder `ideal`: the ideal non-coherent detector (ideal/IdealDetector.h) on
// each recording, told the tones, bit rate, stop bits and shift rule by the manifest. Pure
// computation in the run's own thread: no program, no display. It takes no options.

#include <memory>

#include "run/Decoder.h"

namespace varnock::sweep::run {

// Throws platform::TUsageError for any option.
std::shared_ptr<const TDecoderKind> MakeIdealDecoder(const TBuiltinOptions& options);

}  // namespace varnock::sweep::run
