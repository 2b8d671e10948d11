#pragma once
// A decoder's files in DIR/NAME/ for one recording, the small record of how its decode went,
// and what a step finds there.
//
//   ID.txt   the printout (standard output); there only when the decode succeeded, and
//            then complete. A printout saved by hand is just this file.
//   ID.err   standard error
//   ID.out   standard output of a decode that failed, for a look (never scored)
//   ID.json  the record: command, exit status, time-out, wall time, when it ran, and the
//            digest of the recording it decoded
//   .lock    held by the run that works in the folder, so that no other run decodes there
//            at the same time; removed when that run ends
//
// While a decode runs its outputs are ID.txt.partial and ID.err.partial; they are renamed
// when it ends (CommitDecode), so an interrupted run never leaves a half printout under the
// name of a whole one. A decoded printout is renamed into place after its record, so it is
// never there without one: a save that fails (a full disk) leaves no ID.txt, and an ID.txt
// without a record is one saved by hand.
//
// A printout belongs to one recording: the record holds that recording's digest (the
// manifest's "sha256"). Files whose record names another digest are of a recording that has
// since been made anew; they count as absent, and `run` decodes that recording again.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "folder/Manifest.h"

namespace varnock::sweep {

inline constexpr const char* kRecordFormat = "varnock-sweep-decode";
inline constexpr int kRecordVersion = 1;

struct TDecodePaths {
  std::filesystem::path printout;      // ID.txt
  std::filesystem::path errors;        // ID.err
  std::filesystem::path failedOutput;  // ID.out
  std::filesystem::path record;        // ID.json
};

// The files of recording `id` in a decoder's folder (InFolder(DIR, NAME)).
TDecodePaths DecodePaths(const std::filesystem::path& decoderDir, const std::string& id);

// The lock file of a decoder's folder. Hidden, so that no recording's files can have its name.
std::filesystem::path RunLockPath(const std::filesystem::path& decoderDir);

struct TDecodeRecord {
  std::string decoder;
  std::string recording;
  std::string recordingSha256;  // the manifest's digest of it; empty when it gave none
  std::string command;          // as the user gave it
  std::string shellCommand;     // as the shell ran it, {wav} replaced
  std::optional<int> exitStatus;  // nothing when killed or never started
  std::optional<int> signal;      // the signal that ended it, if one did
  bool timedOut = false;
  std::string failure;  // why it failed, in a few words; empty when it succeeded
  double seconds = 0;   // wall time
  std::string started;  // UTC, as 2026-01-31T12:34:56Z
  std::string settings;  // a built-in decoder's settings and version, a JSON object; empty for a command

  bool ok() const { return failure.empty(); }
};

// Writes the record to `path` whole (through a partial file). Throws TFolderError.
void WriteDecodeRecord(const std::filesystem::path& path, const TDecodeRecord& record);

// Saves a decode that has ended, whose outputs wait under their partial names
// (PartialPath(paths.errors), and PartialPath(paths.printout) when it printed): ID.err;
// ID.out when it failed and printed something; the record; and last, when it succeeded,
// ID.txt. So the decode is whole (a printout with its record, or the record of its
// failure) or, for a rerun, still to do: a record that says "ok" without its printout is
// a decode to do again. Throws TFolderError (the partial printout then removed).
void CommitDecode(const TDecodePaths& paths, const TDecodeRecord& record);

// The record at `path`; nothing when there is none or it is not a record this program
// reads (a rerun then does that decode again).
std::optional<TDecodeRecord> ReadDecodeRecord(const std::filesystem::path& path);

// What a decoder's folder holds for one recording.
enum class TDecodeState {
  Missing,  // no printout, and no record of a failure: still to decode
  Printed,  // a printout (decoded, or saved by hand)
  Failed,   // no printout, and a record of a failure
};

struct TDecodeFound {
  TDecodeState state = TDecodeState::Missing;
  std::optional<TDecodeRecord> record;  // its record, when there is one of this recording
  bool ofAnotherRecording = false;      // files were there, but their record names another
};

TDecodeFound FindDecode(const TDecodePaths& paths, const TRecording& recording);

// Removes a decode's files (printout, errors, failed output, record). Throws TFolderError.
void RemoveDecode(const TDecodePaths& paths);

// The folders of DIR that hold a printout or a record for one of `recordings`, by name in
// byte order: the decoders of the sweep. Hidden folders, names the naming rule refuses and
// the folders of the recordings themselves are none. Throws TFolderError when DIR cannot
// be listed.
std::vector<std::string> FindDecoders(const std::filesystem::path& dir, const std::vector<TRecording>& recordings);

// Where a decoder named `name` would share a folder with the recordings or their texts,
// whose .txt files would then read as printouts: the first path of `recordings` in that
// folder ("wav/r01.wav"), compared without case; "audio/" or "texts/" for the folders that
// `make` writes, which are never a decoder's; nothing when the name is free.
std::optional<std::string> RecordingsFolderClash(const std::string& name, const std::vector<TRecording>& recordings);

// The current time in UTC as 2026-01-31T12:34:56Z.
std::string UtcNow();

}  // namespace varnock::sweep
