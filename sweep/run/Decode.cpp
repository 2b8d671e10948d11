/*
 * Runs one decode from its checks to its saved files. DecodeAndSave starts the record, sets a
 * deadline and absolute paths, and calls the local Decode, which checks the recording before it
 * asks TDecoderInstances for a decoder. A failed check or an exception there becomes failure text
 * in the output, so a decode that could not start is still recorded. An interrupted decode returns
 * before anything is saved.
 */
#include "run/Decode.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "folder/Files.h"
#include "folder/Layout.h"
#include "platform/Interrupt.h"
#include "platform/Platform.h"
#include "run/Format.h"
#include "run/RecordingCheck.h"

namespace varnock::sweep::run {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// How much of a failed decoder's standard error its failure line quotes.
constexpr size_t kQuotedBytes = 120;

// The last line that says something in a program's standard error, cut short, to show
// why it failed without opening the file.
std::string LastLine(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // At most the last 4096 bytes are read, so a huge log costs little: for 5000 bytes, reading
  // starts at 904. A shorter file is read from 0.
  const std::streamoff from = std::max<std::streamoff>(0, size - 4096);
  in.seekg(from);
  std::string tail(static_cast<size_t>(size - from), '\0');
  in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
  const auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!tail.empty() && isSpace(static_cast<unsigned char>(tail.back()))) tail.pop_back();
  // Without a line break find_last_of gives npos, and npos + 1 wraps to 0, so the whole tail is
  // the line.
  std::string line = tail.substr(tail.find_last_of("\r\n") + 1);
  if (line.size() > kQuotedBytes) {
    // If a three-byte character starts at byte 119, byte 120 is a continuation byte and the cut
    // moves back to 119.
    size_t cut = kQuotedBytes;
    // Not in the middle of a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    line = line.substr(0, cut) + "...";
  }
  return line;
}

TDecodeOutput Decode(TDecoderInstances& instances, const TDecoderKind& kind, const TRecording& recording,
                      const TDecodeInput& given, const TDecodeLimits& limits) {
  TDecodeOutput result;
  std::error_code ec;
  if (!fs::is_regular_file(given.audio, ec)) {
    result.failure = "cannot start: the recording is missing: " + platform::Utf8FromPath(given.audio);
  } else if (const auto mismatch = RecordingMismatch(given.audio, recording)) {
    result.failure = "not the recording the manifest describes: " + *mismatch;
  } else if (kind.NeedsSignal() && !recording.signal) {
    result.failure = "cannot start: the manifest gives no signal settings for this recording";
  } else {
    try {
      // The assignment happens only when both calls return. After an exception programOutput is
      // still false, so DecodeAndSave writes the log itself.
      result = instances.Get(kind).Decode(given, limits);
    } catch (const std::exception& e) {  // TDecoderUnavailable, or a start that went wrong
      result.failure = std::string("cannot start: ") + e.what();
    }
  }
  return result;
}

}  // namespace

TDecoderInstance& TDecoderInstances::Get(const TDecoderKind& kind) {
  // The lookup makes an empty slot first; if Start throws, it stays empty and the next call tries
  // again. The key is the kind's address, so a kind must stay in place while this map is used.
  std::unique_ptr<TDecoderInstance>& instance = instances_[&kind];
  if (!instance) instance = kind.Start(shared_);
  return *instance;
}

bool DecodeAndSave(const TRunOptions& options, TDecoderInstances& instances, const TDecoder& decoder,
                   const TDecoderKind& kind, const TRecording& recording, const TDecodePaths& paths,
                   TDecodeRecord& r, std::string& lastWord) {
  r.decoder = decoder.name;
  r.recording = recording.id;
  r.recordingSha256 = recording.sha256;
  r.command = decoder.command;
  r.started = UtcNow();
  // Taken before the checks and the decoder's start, so both count towards the time limit and the
  // recorded seconds.
  const auto start = Clock::now();
  const TDecodeLimits limits{start + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(options.timeoutSeconds)),
                             [] { return platform::InterruptSignal() != 0; }};

  std::error_code ec;
  // Absolute, so that a decoder that changes its working folder still finds it.
  const TDecodeInput given{recording.id, fs::absolute(InFolder(options.dir, recording.file), ec),
                                recording.signal.value_or(TSignalDescription{}), PartialPath(paths.printout),
                                PartialPath(paths.errors), recording.channel,
                                recording.text.empty() ? fs::path() : fs::absolute(InFolder(options.dir, recording.text), ec),
                                recording.seed};
  TDecodeOutput result = Decode(instances, kind, recording, given, limits);
  r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (result.interrupted) return false;
  // ok() looks only at the failure text, so a time-out must put some there even when the decoder
  // gave none.
  if (result.timedOut)
    result.failure = "timed out after " + Seconds(options.timeoutSeconds) +
                     (result.failure.empty() ? "" : ": " + result.failure);
  r.shellCommand = result.shellCommand;
  r.exitStatus = result.exitStatus;
  r.signal = result.signal;
  r.timedOut = result.timedOut;
  r.failure = result.failure;
  r.settings = result.settings;

  if (result.programOutput) {
    if (!r.ok()) lastWord = LastLine(given.logFile);
  } else {
    WriteInPlace(given.logFile, r.ok() ? result.log : result.log + r.failure + '\n');
    // A successful decode writes even an empty printout, because LookUpDecode takes the presence
    // of that file as done.
    if (r.ok() || !result.printout.empty()) WriteInPlace(given.printoutFile, result.printout);
  }
  CommitDecode(paths, r);
  return true;
}

}  // namespace varnock::sweep::run
