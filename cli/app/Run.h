#pragma once
// The whole of varnock-cli, with its streams passed in: load, score, report.

#include <ostream>

#include "report/Output.h"

namespace varnock::cli {

// Parses the command line, scores every received file against the expected one and
// writes the results to `out` and every problem, one line each, to `err`.
// Returns the exit status (see TExitStatus). `outIsTerminal` lets --diff colour its marks.
int Run(int argc, const char* const* argv, TCheckedOutput& out, std::ostream& err,
        bool outIsTerminal = false);

}  // namespace varnock::cli
