/*
 * Finds a built-in file by linear search; the first exact match wins.
 */
#include "signal/SuiteTexts.h"

namespace varnock::sweep {

std::optional<std::string_view> SuiteFile(std::string_view name) {
  for (const TSuiteFile& file : SuiteFiles())
    if (file.name == name) return file.bytes;
  return std::nullopt;
}

}  // namespace varnock::sweep
