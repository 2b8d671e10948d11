#pragma once
// The `run` subcommand of varnock-sweep, for its dispatcher.

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <vector>

#include "run/RunOptions.h"

namespace varnock::sweep::run {

// Options as the command line gives them; turned into TRunOptions once parsing is over.
struct TRunCommandLine {
  std::string dir;
  std::vector<std::string> decoders;
  unsigned jobs = 0;
  double timeoutSeconds = kDefaultTimeoutSeconds;
  std::string shard;
  bool retryFailed = false;
  std::optional<std::string> list;
};

// Puts --decoder, -j/--jobs, --timeout and --retry-failed on a (sub)command, so that an
// all-in-one command can offer the same ones.
void AddRunOptions(CLI::App& command, TRunCommandLine& line);

// Runs the decoders (or lists what is missing) as `run` does and returns its exit status;
// messages go to standard error.
int RunCommandLine(const TRunCommandLine& line);

// Adds `run` to `app`. When the command line chooses it, its callback (run by app.parse)
// runs the decoders, or lists what is missing with --list, and sets `exitStatus`: 0, 2 for
// a bad option value or an unusable folder, 3 when decodes failed, 128 + signal when
// interrupted (see TRunStatus). CLI11's own parse errors (unknown option, missing DIR) come
// out of app.parse as CLI::ParseError, for the dispatcher to report as bad usage (2).
// Messages go to standard error, the --list lines to standard output.
CLI::App* AddRunCommand(CLI::App& app, int& exitStatus);

}  // namespace varnock::sweep::run
