#pragma once
// `varnock-sweep make`: test recordings from texts, over SNRs, channels and seeds,
// with DIR/manifest.json.

#include <CLI/CLI.hpp>

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "make/Plan.h"

namespace varnock::sweep::make {

// The options as given; MakePlan checks and converts them.
struct TMakeOptions {
  std::vector<std::string> texts;
  std::string suite;
  std::string snr;
  std::string channel = "awgn";
  std::string axis;  // NAME=LIST, or empty for a sweep along the SNR alone
  std::string out;
  int seeds = 1;
  std::uint64_t firstSeed = 1;
  std::string baud = "45.45";  // TSignalSettings' default, as given on a command line
  std::optional<double> shift;
  std::optional<double> mark;
  std::optional<double> space;
  std::string stopBits = "1.5";  // likewise
  int sampleRate = TSignalSettings{}.keying.sampleRate;
  double offset = TSignalSettings{}.offsetHz;
  bool reverse = false;
  bool unshiftOnSpace = false;
  double idle = TSignalSettings{}.idleSeconds;
  double level = TSignalSettings{}.levelDbfs;
  double snrBandwidth = TNoise{}.bandwidthHz;
  std::string format = "wav";
  bool force = false;
  bool noAudio = false;
};

// Puts the make options on a (sub)command, so that an all-in-one command can offer
// the same ones.
void AddMakeOptions(CLI::App& command, TMakeOptions& options);

// Whether a make option may be given with --suite, which is defined with every setting
// at its default: only where and how it is stored may be chosen.
bool GoesWithSuite(const std::string& option);

// Adds the `make` subcommand; its callback ends the program's parse with
// CLI::RuntimeError(status) when the run fails.
void AddMakeCommand(CLI::App& app);

// Exit statuses of a make run.
enum class TMakeStatus { Ok = 0, NotEncodable = 1, Failed = 2 };

// The plan of a run. Throws platform::TUsageError for bad options, and
// std::runtime_error for an unreadable text or a character it cannot send (the
// message says which; see TextNotEncodable).
TPlan MakePlan(const TMakeOptions& options);

// Runs make: messages to `err`, a summary to `out`.
TMakeStatus RunMake(const TMakeOptions& options, std::ostream& out, std::ostream& err);

}  // namespace varnock::sweep::make
