/*
 * Runs a shell command once per recording and reports how it ended. MakeShellDecoder wraps the
 * command in a kind, whose Start gives out instances that each hold their own copy of it. Decode
 * builds the command line, starts the process on the recording's files, then waits in short slices
 * so that it can notice an interrupt or the deadline between them. The outcome goes into the
 * TDecodeOutput, and a TProcessError becomes a failure text there rather than leaving Decode.
 */
#include "run/ShellDecoder.h"

#include <algorithm>
#include <fstream>

#include "platform/Platform.h"
#include "platform/Process.h"
#include "run/ShellCommand.h"

namespace varnock::sweep::run {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// How often a decode looks at Ctrl-C while its command runs.
constexpr auto kWaitSlice = std::chrono::milliseconds(100);

// With an error_code, remove does not throw on a file system error, and a file that does not exist
// is no error at all.
void RemoveQuietly(const fs::path& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

class TShellDecoder : public TDecoderInstance {
 public:
  explicit TShellDecoder(const std::string& command) : command_(command) {}

  TDecodeOutput Decode(const TDecodeInput& recording, const TDecodeLimits& limits) override {
    TDecodeOutput result;
    const bool takesPath = TakesWavPath(command_);
    if (!takesPath) {
      result.shellCommand = command_;
    } else if (const auto quoted = QuoteForShell(platform::Utf8FromPath(recording.audio), kHostShell)) {
      // The Posix quoting has an answer for every path, so the refusal below can only happen on
      // Windows.
      result.shellCommand = ExpandCommand(command_, *quoted);
    } else {
      result.failure = "cannot start: the recording's path holds '\"', '%' or a control character, "
                       "which cannot be passed safely to cmd.exe: " + platform::Utf8FromPath(recording.audio);
      return result;
    }
    std::optional<platform::TProcessEnd> end;
    try {
      platform::TProcess process(result.shellCommand,
                                 {takesPath ? std::nullopt : std::optional<fs::path>(recording.audio),
                                  recording.printoutFile, recording.logFile});
      result.programOutput = true;
      for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limits.deadline - Clock::now());
        // With 250 ms left the waits are about 100, 100 and 50 ms. Past the deadline the
        // difference is negative, and the clamp makes it 0.
        end = process.Wait(std::clamp(left, std::chrono::milliseconds(0), kWaitSlice));
        // Looked at before the interrupt and the deadline, so a command that ended within the last
        // slice counts as ended.
        if (end) break;
        if (limits.interrupted()) {
          process.Kill();
          // An interrupted decode leaves no output behind, unlike one that runs out of time below,
          // whose files stay.
          RemoveQuietly(recording.printoutFile);
          RemoveQuietly(recording.logFile);
          result.interrupted = true;
          return result;
        }
        if (Clock::now() >= limits.deadline) {
          process.Kill();
          result.timedOut = true;
          return result;
        }
      }
    } catch (const platform::TProcessError& e) {
      // The exception can also come after the flag was set, so it is taken back along with the
      // files.
      result.programOutput = false;
      RemoveQuietly(recording.printoutFile);
      RemoveQuietly(recording.logFile);
      result.failure = std::string("cannot start: ") + e.what();
      return result;
    }
    // A signal goes before the exit status, which is then left unset in the result.
    if (end->signal != 0) {
      result.signal = end->signal;
      result.failure = "killed by signal " + std::to_string(end->signal);
    } else {
      result.exitStatus = end->exitStatus;
      if (end->exitStatus != 0) result.failure = "exit status " + std::to_string(end->exitStatus);
    }
    return result;
  }

 private:
  const std::string command_;
};

class TShellCommandKind : public TDecoderKind {
 public:
  explicit TShellCommandKind(std::string command) : command_(std::move(command)) {}
  bool NeedsSignal() const override { return false; }
  std::unique_ptr<TDecoderInstance> Start(TWorkerShared&) const override { return std::make_unique<TShellDecoder>(command_); }

 private:
  std::string command_;
};

}  // namespace

std::shared_ptr<const TDecoderKind> MakeShellDecoder(std::string command) {
  return std::make_shared<TShellCommandKind>(std::move(command));
}

}  // namespace varnock::sweep::run
