#pragma once
// What `make` does to a folder besides writing its files: it takes only a new folder, an
// empty one, or (with --force) an earlier sweep; and once the new recordings are in place,
// the decoders' files of every recording that changed go, so that no printout is scored,
// or counted as done, for a recording other than its own.

#include <filesystem>
#include <vector>

#include "folder/Manifest.h"

namespace varnock::sweep {

// The sweep that was in the folder before.
struct TEarlierSweep {
  bool readable = true;  // false: a manifest was there but could not be read
  std::vector<TRecording> recordings;
};

// Makes DIR ready for `make`: creates it with texts/ (and audio/ unless `withAudio` is
// false) and returns the sweep that was in it. Throws TFolderError for a folder that holds
// a sweep when `force` is false, for a folder that is not empty and holds no sweep (its
// files are someone else's), for an earlier sweep whose manifest, texts or audio (or their
// folders) lead out of DIR through a link, and for one that cannot be made.
TEarlierSweep PrepareFolder(const std::filesystem::path& dir, bool force, bool withAudio);

// After the new manifest is in place: removes, in every decoder's folder, the files of each
// earlier recording that the new sweep does not have with the same digest (all of them when
// the earlier manifest could not be read). Printouts saved by hand go too: they are of
// recordings that are no more. A decoder's folder that leads out of DIR through a link is
// left alone, and a file that is a link goes as a link, never what it points to. Throws
// TFolderError when a file cannot be removed.
void ForgetChangedRecordings(const std::filesystem::path& dir, const TEarlierSweep& before,
                             const std::vector<TRecording>& now);

}  // namespace varnock::sweep
