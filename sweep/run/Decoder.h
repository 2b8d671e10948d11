#pragma once
// The one interface of a decoder that the run gives recordings to. A shell command is one
// (ShellDecoder.h); so are the built-in decoders: `--decoder NAME=fldigi[:KEY=VALUE,...]` or
// `NAME=ideal[:KEY=VALUE,...]` names a decoder that this program drives itself instead of a
// shell command, and any other COMMAND stays a shell command. A built-in decoder gets each
// recording with its signal settings from the manifest. Every decoder gives back the
// printout (or a failure), which the run saves as folder/Decodes.h says (CommitDecode), in
// the same files for all: a built-in's record adds the decoder's settings, a command's the
// line the shell ran and how it ended.
//
// To add a built-in: implement TDecoderKind and TDecoderInstance, and name its factory
// in the table of Decoders.cpp, which includes the decoders (this header includes none).

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "folder/Manifest.h"

namespace varnock::sweep::run {

// One recording, as a decoder gets it.
struct TDecodeInput {
  std::string id;
  std::filesystem::path audio;  // absolute
  TSignalDescription signal;    // as the manifest has it (the defaults for a decoder that needs none)
  // Where this decode's printout and log wait until the run saves them: the partial files
  // of the decoder's folder. A decoder that runs a program has it write there
  // (TDecodeOutput::programOutput); the others return them and the run writes them.
  std::filesystem::path printoutFile;
  std::filesystem::path logFile;
  // What the manifest says of how the recording was made, for a decoder that knows what
  // the sender did: the channel's chain, the text's file (absolute) and the seed.
  TChannel channel{"", {}, false};
  std::filesystem::path text;
  std::optional<std::uint64_t> seed;
};

// When a decode must give up: its time limit, and the run being interrupted.
struct TDecodeLimits {
  std::chrono::steady_clock::time_point deadline;
  std::function<bool()> interrupted;  // true once Ctrl-C, SIGTERM, SIGHUP or SIGQUIT came
};

// What one decode gave.
struct TDecodeOutput {
  std::string printout;      // the bytes printed; saved as ID.txt when the decode succeeded
  std::string failure;       // why it failed, in a few words; empty when it succeeded
  bool timedOut = false;     // gave up at the deadline (failure says so too)
  bool interrupted = false;  // stopped by the interruption: nothing is saved
  std::string log;           // what went on, for a look: saved as ID.err
  std::string settings;      // a JSON object: the settings used and the decoder's version

  // A program ran and wrote the printout and log (its standard error) into the recording's
  // printoutFile and logFile; the two strings above are then unused. The log is kept as the
  // program wrote it, and its last line follows the failure in the run's line. Otherwise
  // the run adds the failure to the end of the log.
  bool programOutput = false;
  std::string shellCommand;       // the line the shell ran, for a command
  std::optional<int> exitStatus;  // how the program ended, if one ran
  std::optional<int> signal;
};

// One running instance of a built-in decoder (for fldigi: one fldigi with its own display).
// Each worker of the run has its own and gives it one recording at a time; it may keep a
// program running from one recording to the next. Destroying it stops all it started.
class TDecoderInstance {
 public:
  virtual ~TDecoderInstance() = default;
  // Must return soon after limits.interrupted() turns true or the deadline passes.
  virtual TDecodeOutput Decode(const TDecodeInput& recording, const TDecodeLimits& limits) = 0;
};

// What the instances of one worker share, by a key of their kind's choosing (for fldigi:
// one program for all the worker's fldigi decoders of a configuration). Owned by the
// worker with its instances, so it ends with them; each worker has its own.
class TWorkerShared {
 public:
  // The worker's object under `key`, made by `make()` when there is none yet.
  template <typename T, typename TMake>
  std::shared_ptr<T> Get(const std::string& key, TMake make) {
    std::shared_ptr<void>& held = objects_[key];
    if (!held) held = std::shared_ptr<T>(make());
    return std::static_pointer_cast<T>(held);
  }

 private:
  std::map<std::string, std::shared_ptr<void>> objects_;
};

// A decoder as given on the command line, its options checked.
class TDecoderKind {
 public:
  virtual ~TDecoderKind() = default;
  // Whether it needs the recording's signal settings from the manifest; a recording
  // without them then fails before the decoder starts.
  virtual bool NeedsSignal() const { return true; }
  // A new instance, for one worker. Throws TDecoderUnavailable when it cannot start on this
  // machine (a program missing), any other exception when starting went wrong; either
  // fails the recording at hand, and the next recording starts a new one. Called for each
  // recording while it fails, so the check for what is missing should be quick. What the
  // instance shares with the worker's others it takes from `shared`.
  virtual std::unique_ptr<TDecoderInstance> Start(TWorkerShared& shared) const = 0;
};

// What is missing, in one line that says how to get it ("fldigi not found: apt install fldigi").
class TDecoderUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The KEY=VALUE options after "NAME:", in the order given.
using TBuiltinOptions = std::vector<std::pair<std::string, std::string>>;

// The options of the built-in decoder `name` ("afc=off,squelch=3" after "fldigi:"). Throws
// platform::TUsageError for text that is not KEY=VALUE,... or names a key twice.
TBuiltinOptions ParseBuiltinOptions(std::string_view name, std::string_view text);

// The built-in decoder that `command` names ("fldigi", "fldigi:afc=off,squelch=3",
// "ideal"), or nothing when `command` is a shell command. Throws platform::TUsageError for a bad
// option, naming the decoder. (Decoders.cpp, with the table of built-ins.)
std::shared_ptr<const TDecoderKind> ParseBuiltinDecoder(std::string_view command);

// The names of the built-in decoders, in the table's order, for messages and help.
std::vector<std::string> BuiltinDecoderNames();

// How to give the built-in decoder `name` and what it is, for `run --help`: lines of at
// most 86 columns. Empty for a name that is none.
std::string BuiltinDecoderHelp(std::string_view name);

}  // namespace varnock::sweep::run
