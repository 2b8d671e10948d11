#pragma once
// The `run` subcommand of varnock-sweep, for its dispatcher.

#include <CLI/CLI.hpp>

namespace varnock::sweep::run {

// Adds `run` to `app`. When the command line chooses it, its callback (run by app.parse)
// runs the decoders, or lists what is missing with --list, and sets `exitStatus`: 0, 2 for
// a bad option value or an unusable folder, 3 when decodes failed, 128 + signal when
// interrupted (see RunStatus). CLI11's own parse errors (unknown option, missing DIR) come
// out of app.parse as CLI::ParseError, for the dispatcher to report as bad usage (2).
// Messages go to standard error, the --list lines to standard output.
CLI::App* AddRunCommand(CLI::App& app, int& exitStatus);

}  // namespace varnock::sweep::run
