#pragma once
// The name, format tag and version of DIR/manifest.json, which `make` writes and the
// later steps read (docs/sweep-manifest.md). Raise kManifestVersion on any change that a
// reader of the previous version would misread.

namespace varnock::sweep {

inline constexpr const char* kManifestName = "manifest.json";
inline constexpr const char* kManifestFormat = "varnock-sweep-manifest";
inline constexpr int kManifestVersion = 1;

}  // namespace varnock::sweep
