/*
 * Guards a folder before a sweep is written into it and clears stale decodes afterwards.
 * PrepareFolder reads the old manifest while it is still there and hands its recordings back;
 * ForgetChangedRecordings later compares them with the new ones by id and digest. An old manifest
 * that cannot be read travels between the two as readable = false.
 */
#include "folder/Remake.h"

#include <map>
#include <system_error>

#include "folder/Decodes.h"
#include "folder/Files.h"
#include "folder/Inside.h"
#include "folder/Layout.h"
#include "platform/Platform.h"

namespace varnock::sweep {

namespace fs = std::filesystem;

namespace {

// The earlier sweep's files are written over in place: none of them, nor the folders that
// hold them, may lead elsewhere.
void CheckNothingLeadsOut(const fs::path& dir) {
  for (const fs::path& path : {ManifestPath(dir), PartialPath(ManifestPath(dir))}) CheckInside(dir, path);
  for (const char* folder : {kTextsFolder, kAudioFolder}) {
    CheckInside(dir, dir / folder);
    // A missing folder sets ec and the loop is skipped, so an earlier sweep without audio/ has no
    // entries to check here.
    std::error_code ec;
    for (fs::directory_iterator it(dir / folder, ec), end; !ec && it != end; it.increment(ec))
      CheckInside(dir, it->path());
  }
}

}  // namespace

TEarlierSweep PrepareFolder(const fs::path& dir, bool force, bool withAudio) {
  const std::string name = platform::Utf8FromPath(dir);
  TEarlierSweep before;
  std::error_code ec;
  if (fs::exists(ManifestPath(dir), ec)) {
    if (!force) throw TFolderError(platform::Utf8FromPath(ManifestPath(dir)) + ": exists already (--force replaces it)");
    try {
      before.recordings = ReadManifest(dir).recordings;
    } catch (const TFolderError&) {
      // With force, an unreadable manifest does not stop the sweep; the link checks below still
      // run.
      before.readable = false;
    }
    CheckNothingLeadsOut(dir);
  } else if (fs::exists(dir, ec)) {
    if (!fs::is_directory(dir, ec)) throw TFolderError(name + ": not a folder");
    if (!fs::is_empty(dir, ec) || ec)
      throw TFolderError(name + ": not empty and not a sweep (it has no " + kManifestName +
                         "); give a new or empty folder");
  }
  std::vector<const char*> folders = {kTextsFolder};
  if (withAudio) folders.push_back(kAudioFolder);
  for (const char* folder : folders) {
    // Makes dir too where it is missing. A folder that exists already is no error, so ec is tested
    // and not the returned bool.
    fs::create_directories(dir / folder, ec);
    if (ec) throw TFolderError(platform::Utf8FromPath(dir / folder) + ": cannot make it: " + ec.message());
  }
  return before;
}

void ForgetChangedRecordings(const fs::path& dir, const TEarlierSweep& before, const std::vector<TRecording>& now) {
  std::map<std::string, std::string> digests;  // of the new recordings, by id
  for (const TRecording& r : now) digests.emplace(r.id, r.sha256);
  std::vector<TRecording> gone;
  if (before.readable) {
    // A decode stays when its id is still there with the same, non-empty digest; two empty digests
    // prove nothing and count as a change.
    for (const TRecording& r : before.recordings)
      if (const auto it = digests.find(r.id); it == digests.end() || it->second != r.sha256 || r.sha256.empty())
        gone.push_back(r);
  } else {
    // The old ids are unknown, so the new ones stand in for them, whatever their digest.
    gone = now;
  }
  if (gone.empty()) return;
  for (const std::string& decoder : FindDecoders(dir, gone)) {
    // A decoder's folder that links elsewhere is not the sweep's: what lies there stays.
    if (LeavesFolder(dir, InFolder(dir, decoder))) continue;
    for (const TRecording& r : gone) RemoveDecode(DecodePaths(InFolder(dir, decoder), r.id));
  }
}

}  // namespace varnock::sweep
