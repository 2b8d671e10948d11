#pragma once
// The files one decode leaves in DIR/NAME/, and the small record of how it went.
//
//   ID.txt   the printout (standard output); there only when the decode succeeded, and
//            then complete. A printout saved by hand is just this file.
//   ID.err   standard error
//   ID.out   standard output of a decode that failed, for a look (never scored)
//   ID.json  the record: command, exit status, time-out, wall time, when it ran
//
// While a decode runs its outputs are ID.txt.partial and ID.err.partial; they are renamed
// when it ends, so an interrupted run never leaves a half printout under the name of a
// whole one.

#include <filesystem>
#include <optional>
#include <string>

namespace varnock::sweep::run {

inline constexpr const char* kRecordFormat = "varnock-sweep-decode";
inline constexpr int kRecordVersion = 1;

struct TDecodePaths {
  std::filesystem::path printout;  // ID.txt
  std::filesystem::path errors;    // ID.err
  std::filesystem::path failedOutput;  // ID.out
  std::filesystem::path record;    // ID.json
};

TDecodePaths DecodePaths(const std::filesystem::path& decoderDir, const std::string& id);

// Where a file is written before it is renamed into place.
std::filesystem::path PartialPath(const std::filesystem::path& path);

struct TDecodeRecord {
  std::string decoder;
  std::string recording;
  std::string command;       // as the user gave it
  std::string shellCommand;  // as the shell ran it, {wav} replaced
  std::optional<int> exitStatus;  // nothing when killed or never started
  std::optional<int> signal;      // the signal that ended it, if one did
  bool timedOut = false;
  std::string failure;  // why it failed, in a few words; empty when it succeeded
  double seconds = 0;   // wall time
  std::string started;  // UTC, as 2026-01-31T12:34:56Z
  std::string settings;  // a built-in decoder's settings and version, a JSON object; empty for a command

  bool ok() const { return failure.empty(); }
};

// Writes the record to `path` through a partial file, so it is either whole or absent.
// Throws std::runtime_error when that fails.
void WriteDecodeRecord(const std::filesystem::path& path, const TDecodeRecord& record);

// The record at `path`; nothing when there is none or it is not a record this program
// reads (a rerun then does that decode again).
std::optional<TDecodeRecord> ReadDecodeRecord(const std::filesystem::path& path);

// What a rerun finds for one recording and decoder.
enum class DecodeState {
  Missing,       // no printout and no record of a failure: to do
  Done,          // a printout is there (decoded, or saved by hand)
  FailedBefore,  // no printout, and a record of a failure: kept unless retried
};

struct TDecodeStatus {
  DecodeState state = DecodeState::Missing;
  std::string failure;  // for FailedBefore
};

TDecodeStatus LookUpDecode(const TDecodePaths& paths);

// Renames a finished output into place. Throws std::runtime_error ("PATH: cannot save: ...").
void MoveIntoPlace(const std::filesystem::path& from, const std::filesystem::path& to);

// The current time in UTC as 2026-01-31T12:34:56Z.
std::string UtcNow();

}  // namespace varnock::sweep::run
