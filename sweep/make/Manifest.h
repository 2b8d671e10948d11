#pragma once
// DIR/manifest.json as the make step writes it: the list of recordings the later steps
// read (see ManifestFormat.h).

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "ManifestFormat.h"
#include "Produce.h"

namespace varnock::sweep {

// `results` has one entry per planned recording, in the plan's order.
nlohmann::ordered_json ManifestJson(const TPlan& plan, const std::vector<TRecordingResult>& results,
                            const std::string& generator);

}  // namespace varnock::sweep
