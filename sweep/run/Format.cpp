/*
 * Formats seconds with a unit: negative decimals choose ShortNumber, others fix the decimal
 * places.
 */
#include "run/Format.h"

#include <cstdio>

namespace varnock::sweep::run {

std::string Seconds(double seconds, int decimals) {
  if (decimals < 0) return ShortNumber(seconds) + " s";
  char text[48];
  std::snprintf(text, sizeof text, "%.*f s", decimals, seconds);
  return text;
}

}  // namespace varnock::sweep::run
