#pragma once
// The check each step makes before it reads, writes or removes a decoder's files: that no
// link takes it out of DIR (folder/Layout.h, LeavesFolder). A folder is something people
// send each other; one that links elsewhere must not make a step touch anything there.

#include <filesystem>
#include <optional>
#include <string>

#include "folder/Decodes.h"

namespace varnock::sweep {

// Throws TFolderError("PATH: leads out of the folder through a link") when `path`, in
// `dir`, does not stay in it.
void CheckInside(const std::filesystem::path& dir, const std::filesystem::path& path);

// "PATH: why" for the first of a decode's files, or of the partial files they are written
// through, that does not stay in `dir` (the decoder's folder that holds them leads out, or
// the file is a link that does); nothing when they all stay. Such a decode is neither read
// nor written.
std::optional<std::string> DecodeLeavesFolder(const std::filesystem::path& dir, const TDecodePaths& paths);

}  // namespace varnock::sweep
