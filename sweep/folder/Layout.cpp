#include "folder/Layout.h"

#include <algorithm>
#include <system_error>

#include "platform/Platform.h"

namespace varnock::sweep {

namespace fs = std::filesystem;

fs::path ManifestPath(const fs::path& dir) { return dir / kManifestName; }

std::string TextPath(std::string_view name) { return std::string(kTextsFolder) + "/" + std::string(name) + ".txt"; }

std::string AudioPath(std::string_view id, std::string_view extension) {
  return std::string(kAudioFolder) + "/" + std::string(id) + std::string(extension);
}

fs::path InFolder(const fs::path& dir, std::string_view relative) { return dir / platform::PathFromUtf8(relative); }

fs::path PartialPath(const fs::path& path) {
  fs::path partial = path;
  partial += ".partial";
  return partial;
}

std::optional<std::string> PathProblem(const fs::path& dir, std::string_view relative) {
  const fs::path path = platform::PathFromUtf8(relative);
  if (path.has_root_name() || path.has_root_directory()) return "is not relative to the folder";
  for (const fs::path& part : path)
    if (part == "..") return "climbs out of the folder with '..'";
  return LeavesFolder(dir, dir / path);
}

std::optional<std::string> LeavesFolder(const fs::path& dir, const fs::path& path) {
  // A link inside the folder may point anywhere: where the path really leads must lie in the
  // folder as it really is. What does not exist yet (audio left out with --no-audio, a
  // printout still to make) is followed as far as it exists.
  std::error_code ec;
  const fs::path base = fs::weakly_canonical(dir, ec);
  if (ec) return std::nullopt;  // the folder itself cannot be looked at: using it will say so
  // weakly_canonical stops at the first part that is not there, and a link to nothing is
  // not there: it is not followed, though opening it to write would be.
  fs::path step = dir;
  for (const fs::path& part : path.lexically_relative(dir)) {
    step /= part;
    std::error_code missing;
    const fs::file_status own = fs::symlink_status(step, missing);
    if (!fs::exists(own)) break;
    if (fs::is_symlink(own) && !fs::exists(step, missing)) return "is a link to nothing";
  }
  const fs::path real = fs::weakly_canonical(path, ec);
  if (ec) return "cannot be looked up: " + ec.message();
  if (std::mismatch(base.begin(), base.end(), real.begin(), real.end()).first != base.end())
    return "leads out of the folder through a link";
  return std::nullopt;
}

std::string FirstFolder(std::string_view relative) {
  const fs::path path = platform::PathFromUtf8(relative);
  return path.empty() ? std::string() : platform::Utf8FromPath(*path.begin());
}

}  // namespace varnock::sweep
