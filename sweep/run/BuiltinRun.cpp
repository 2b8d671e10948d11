/*
 * Runs one recording through a worker's built-in decoder and writes the outcome to the decode's
 * files. The instance is started on first use and reused for later recordings. Problems found
 * before or during the decode become a failure text that is saved with the record, while an
 * interruption leaves before anything is written.
 */
#include "run/BuiltinRun.h"

#include "folder/Files.h"
#include "folder/Layout.h"
#include "platform/Interrupt.h"
#include "platform/Platform.h"

namespace varnock::sweep::run {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%g s", seconds);
  return text;
}

}  // namespace

BuiltinDecoder& BuiltinInstances::Get(const BuiltinDecoderKind& kind) {
  // The lookup inserts an empty slot when there is none. If Start throws, the slot stays empty and
  // the next call tries again. The key is the kind's address, so the kind must outlive its use
  // here.
  std::unique_ptr<BuiltinDecoder>& instance = instances_[&kind];
  if (!instance) instance = kind.Start();
  return *instance;
}

bool DecodeWithBuiltin(const RunOptions& options, BuiltinInstances& instances, const TDecoder& decoder,
                       const TRecording& recording, const TDecodePaths& paths, TDecodeRecord& r) {
  r.decoder = decoder.name;
  r.recording = recording.id;
  r.recordingSha256 = recording.sha256;
  r.command = decoder.command;
  r.started = UtcNow();
  // Taken before Get, so the time to start an instance counts against the limit and in `seconds`.
  const auto start = Clock::now();
  const TDecodeLimits limits{start + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(options.timeoutSeconds)),
                             [] { return platform::InterruptSignal() != 0; }};

  TBuiltinResult result;
  std::error_code ec;
  const fs::path audio = fs::absolute(InFolder(options.dir, recording.file), ec);
  if (ec || !fs::is_regular_file(audio, ec)) {
    result.failure = "cannot start: the recording is missing: " + platform::Utf8FromPath(audio);
  } else if (!recording.signal) {
    result.failure = "cannot start: the manifest gives no signal settings for this recording";
  } else {
    try {
      result = instances.Get(*decoder.builtin).Decode({recording.id, audio, *recording.signal}, limits);
    } catch (const std::exception& e) {  // BuiltinUnavailable, or a start that went wrong
      result.failure = std::string("cannot start: ") + e.what();
    }
  }
  r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (result.interrupted) return false;
  if (result.timedOut && result.failure.empty()) result.failure = "timed out";
  if (result.timedOut) result.failure = "timed out after " + Seconds(options.timeoutSeconds) + ": " + result.failure;
  r.timedOut = result.timedOut;
  r.failure = result.failure;
  r.settings = result.settings;

  // As for a command: the record goes last, so a decode is either whole or still to do.
  std::string log = result.log;
  if (!r.ok()) log += r.failure + '\n';
  WriteWhole(paths.errors, log);
  if (r.ok()) {
    WriteWhole(paths.printout, result.printout);
    // Clears what an earlier failed attempt may have left, so a success does not sit beside old
    // failed output.
    RemoveFile(paths.failedOutput);
  } else if (!result.printout.empty()) {
    WriteWhole(paths.failedOutput, result.printout);
  } else {
    RemoveFile(paths.failedOutput);
  }
  WriteDecodeRecord(paths.record, r);
  return true;
}

}  // namespace varnock::sweep::run
