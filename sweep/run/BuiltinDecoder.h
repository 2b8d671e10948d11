#pragma once
// Built-in decoders: `--decoder NAME=fldigi[:KEY=VALUE,...]` or `NAME=ideal[:KEY=VALUE,...]`
// names a decoder that this program drives itself instead of a shell command. Any other
// COMMAND stays a shell command. A built-in decoder gets each recording with its signal
// settings from the manifest, and gives back the printout (or a failure), which the run
// saves and records like a command's (DecodeRecord.h), adding the decoder's settings.
//
// To add one: implement BuiltinDecoderKind and BuiltinDecoder, and name its factory in
// BuiltinDecoder.cpp's table.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "folder/Manifest.h"

namespace varnock::sweep::run {

// One recording, as a built-in decoder gets it.
struct TBuiltinRecording {
  std::string id;
  std::filesystem::path audio;  // absolute
  TSignalDescription signal;
};

// When a decode must give up: its time limit, and the run being interrupted.
struct TDecodeLimits {
  std::chrono::steady_clock::time_point deadline;
  std::function<bool()> interrupted;  // true once Ctrl-C or SIGTERM came
};

// What one decode gave.
struct TBuiltinResult {
  std::string printout;      // the bytes printed; saved as ID.txt when the decode succeeded
  std::string failure;       // why it failed, in a few words; empty when it succeeded
  bool timedOut = false;     // gave up at the deadline (failure says so too)
  bool interrupted = false;  // stopped by the interruption: nothing is saved
  std::string log;           // what went on, for a look: saved as ID.err
  std::string settings;      // a JSON object: the settings used and the decoder's version
};

// One running instance of a built-in decoder (for fldigi: one fldigi with its own display).
// Each worker of the run has its own and gives it one recording at a time; it may keep a
// program running from one recording to the next. Destroying it stops all it started.
class BuiltinDecoder {
 public:
  virtual ~BuiltinDecoder() = default;
  // Must return soon after limits.interrupted() turns true or the deadline passes.
  virtual TBuiltinResult Decode(const TBuiltinRecording& recording, const TDecodeLimits& limits) = 0;
};

// A built-in decoder as given on the command line, its options checked.
class BuiltinDecoderKind {
 public:
  virtual ~BuiltinDecoderKind() = default;
  // A new instance, for one worker. Throws BuiltinUnavailable when it cannot start on this
  // machine (a program missing), any other exception when starting went wrong; either
  // fails the recording at hand, and the next recording starts a new one. Called for each
  // recording while it fails, so the check for what is missing should be quick.
  virtual std::unique_ptr<BuiltinDecoder> Start() const = 0;
};

// What is missing, in one line that says how to get it ("fldigi not found: apt install fldigi").
class BuiltinUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The KEY=VALUE options after "NAME:", in the order given.
using TBuiltinOptions = std::vector<std::pair<std::string, std::string>>;

// The built-in decoder that `command` names ("fldigi", "fldigi:afc=off,squelch=3",
// "ideal"), or nothing when `command` is a shell command. Throws platform::TUsageError for a bad
// option, naming the decoder.
std::shared_ptr<const BuiltinDecoderKind> ParseBuiltinDecoder(std::string_view command);

// The names of the built-in decoders, for messages and help.
std::vector<std::string> BuiltinDecoderNames();

}  // namespace varnock::sweep::run
