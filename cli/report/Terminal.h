#pragma once
// Whether standard output may carry colours.

namespace varnock::cli {

// Whether --diff colours its marks.
enum class TColorMode {
  Auto,    // on a terminal, unless NO_COLOR is set or TERM is dumb
  Always,
  Never,
};

// True for Always; for Auto, when the output is a terminal and the environment does
// not ask for plain text (NO_COLOR set, TERM=dumb).
bool UseColor(TColorMode mode, bool outputIsTerminal);

// Whether standard output is a terminal.
bool StdoutIsTerminal();

}  // namespace varnock::cli
