#pragma once
// `varnock-sweep all`: make, run and report in one command, so that a decoder comparison
// is one line. It takes the make options, the run options (--decoder, -j ...) and the
// report's outputs.

#include <CLI/CLI.hpp>

namespace varnock::sweep::all {

// Adds the `all` subcommand; its callback ends the program's parse with
// CLI::RuntimeError(status) unless the status is 0.
void AddAllCommand(CLI::App& app);

}  // namespace varnock::sweep::all
