/*
 * Splits a built-in decoder's option text at its commas into key and value pairs, refusing
 * malformed items and repeated keys.
 */
#include "run/Decoder.h"

#include <algorithm>

#include "platform/UsageError.h"

namespace varnock::sweep::run {

TBuiltinOptions ParseBuiltinOptions(std::string_view name, std::string_view text) {
  TBuiltinOptions options;
  if (text.empty()) return options;  // "fldigi:" is "fldigi"
  size_t from = 0;
  // The <= lets a trailing comma yield one last empty item, which is refused. For
  // "afc=off,squelch=3", 17 characters long, from goes 0, 8, 18 and the loop ends.
  while (from <= text.size()) {
    const size_t comma = std::min(text.find(',', from), text.size());
    const std::string_view item = text.substr(from, comma - from);
    // Only the first equals sign splits, so a value may contain more of them.
    const size_t equals = item.find('=');
    if (equals == std::string_view::npos || equals == 0 || equals + 1 == item.size())
      throw platform::TUsageError("--decoder: " + std::string(name) + ": '" + std::string(item) +
                       "' is not KEY=VALUE (options are KEY=VALUE,KEY=VALUE)");
    const std::string key(item.substr(0, equals));
    if (std::any_of(options.begin(), options.end(), [&](const auto& o) { return o.first == key; }))
      throw platform::TUsageError("--decoder: " + std::string(name) + ": the option '" + key + "' is given twice");
    options.emplace_back(key, std::string(item.substr(equals + 1)));
    from = comma + 1;
  }
  return options;
}

}  // namespace varnock::sweep::run
