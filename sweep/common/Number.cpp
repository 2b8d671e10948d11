#include "common/Number.h"

#include <cmath>
#include <cstdio>
#include <locale>
#include <sstream>
#include <string>

namespace varnock::sweep {

std::optional<double> ParseNumber(std::string_view text) {
  // A stream in the classic locale rather than std::from_chars, which the libc++ of
  // the WebAssembly toolchain lacks for double.
  if (text.empty() || text.find_first_not_of("+-.0123456789eE") != std::string_view::npos) return std::nullopt;
  std::istringstream in{std::string(text)};
  in.imbue(std::locale::classic());
  double value = 0;
  in >> value;
  if (in.fail() || in.peek() != std::char_traits<char>::eof() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string ShortNumber(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", x);
  return text;
}

}  // namespace varnock::sweep
