#include "report/Terminal.h"

#include <cstdlib>
#include <string_view>

#ifdef _WIN32
#include <io.h>
#include <stdio.h>
#else
#include <unistd.h>
#endif

namespace varnock::cli {

bool UseColor(TColorMode mode, bool outputIsTerminal) {
  if (mode != TColorMode::Auto) return mode == TColorMode::Always;
  if (!outputIsTerminal) return false;
  // https://no-color.org: any non-empty value turns colours off.
  if (const char* noColor = std::getenv("NO_COLOR"); noColor && *noColor) return false;
  const char* term = std::getenv("TERM");
  return !(term && std::string_view(term) == "dumb");
}

bool StdoutIsTerminal() {
#ifdef _WIN32
  return _isatty(_fileno(stdout)) != 0;
#else
  return isatty(STDOUT_FILENO) != 0;
#endif
}

}  // namespace varnock::cli
