#pragma once
// The sweep as its manifest describes it: the plan, and what producing each recording gave.

#include <string>
#include <vector>

#include "folder/Manifest.h"
#include "make/Plan.h"
#include "make/Produce.h"

namespace varnock::sweep::make {

// `results` has one entry per planned recording, in the plan's order; `generator` names the
// program ("varnock-sweep 0.1.0").
TManifest Describe(const TPlan& plan, const std::vector<TRecordingResult>& results, const std::string& generator);

}  // namespace varnock::sweep::make
