#pragma once
// Whether standard output may carry colours.

#include "Options.h"

namespace varnock::cli {

// True for --color always; for auto, when the output is a terminal and the
// environment does not ask for plain text (NO_COLOR set, TERM=dumb).
bool UseColor(ColorMode mode, bool outputIsTerminal);

// Whether standard output is a terminal.
bool StdoutIsTerminal();

}  // namespace varnock::cli
