/*
 * Turns the answer of LeavesFolder into an exception for a single path, or into a message for the
 * eight names a decode may use.
 */
#include "folder/Inside.h"

#include "folder/Files.h"
#include "folder/Layout.h"
#include "platform/Platform.h"

namespace varnock::sweep {

namespace fs = std::filesystem;

void CheckInside(const fs::path& dir, const fs::path& path) {
  if (const auto problem = LeavesFolder(dir, path)) throw TFolderError(platform::Utf8FromPath(path) + ": " + *problem);
}

std::optional<std::string> DecodeLeavesFolder(const fs::path& dir, const TDecodePaths& paths) {
  // Stops at the first that leads out, with a final name tried before its partial one.
  for (const fs::path& file : {paths.printout, paths.errors, paths.failedOutput, paths.record})
    for (const fs::path& path : {file, PartialPath(file)})
      if (const auto problem = LeavesFolder(dir, path)) return platform::Utf8FromPath(path) + ": " + *problem;
  return std::nullopt;
}

}  // namespace varnock::sweep
