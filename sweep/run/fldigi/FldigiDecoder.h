#pragma once
// The built-in decoder `fldigi[:KEY=VALUE,...]`: Debian's fldigi, headless, one per worker
// of the run (shared by the worker's fldigi decoders whose configurations are the same),
// started once and given one recording after another (FldigiSession.h). The options are in
// FldigiSettings.h and docs/sweep-run.md.

#include <memory>

#include "run/Decoder.h"

namespace varnock::sweep::run::fldigi {

// Throws platform::TUsageError for a bad option.
std::shared_ptr<const TDecoderKind> MakeFldigiDecoder(const TBuiltinOptions& options);

}  // namespace varnock::sweep::run::fldigi
