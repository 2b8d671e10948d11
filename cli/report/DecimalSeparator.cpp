/*
 * Reads the environment's decimal point by switching the C library's LC_NUMERIC for a moment and
 * back.
 */
#include "report/DecimalSeparator.h"

#include <clocale>

namespace varnock::cli {

std::string DecimalSeparatorFromEnvironment() {
  const char* current = std::setlocale(LC_NUMERIC, nullptr);
  // Copied, because a later setlocale call may overwrite the returned string.
  const std::string previous = current ? current : "C";
  std::string separator = ".";
  if (std::setlocale(LC_NUMERIC, "")) {
    const std::lconv* conv = std::localeconv();
    if (conv && conv->decimal_point && *conv->decimal_point) separator = conv->decimal_point;
  }
  std::setlocale(LC_NUMERIC, previous.c_str());
  return separator;
}

}  // namespace varnock::cli
