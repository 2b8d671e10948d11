#pragma once
// DIR/manifest.json, the list of recordings the later steps read; its format is
// described in docs/sweep-manifest.md. Raise kManifestVersion on any change that a
// reader of the previous version would misread.

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "Produce.h"

namespace varnock::sweep {

inline constexpr const char* kManifestFormat = "varnock-sweep-manifest";
inline constexpr int kManifestVersion = 1;

// `results` has one entry per planned recording, in the plan's order.
nlohmann::ordered_json ManifestJson(const TPlan& plan, const std::vector<TRecordingResult>& results,
                            const std::string& generator);

}  // namespace varnock::sweep
