/*
 * Decides on colour by precedence: an explicit mode wins, then a non-terminal refuses, then the
 * environment may refuse.
 */
#include "report/Terminal.h"

#include <cstdlib>
#include <string_view>

#include "platform/Platform.h"

namespace varnock::cli {

bool UseColor(TColorMode mode, bool outputIsTerminal) {
  if (mode != TColorMode::Auto) return mode == TColorMode::Always;
  if (!outputIsTerminal) return false;
  // https://no-color.org: any non-empty value turns colours off.
  if (const char* noColor = std::getenv("NO_COLOR"); noColor && *noColor) return false;
  // An unset TERM does not refuse; the null test also keeps string_view off a null pointer.
  const char* term = std::getenv("TERM");
  return !(term && std::string_view(term) == "dumb");
}

bool StdoutIsTerminal() { return platform::IsTerminal(1); }

}  // namespace varnock::cli
