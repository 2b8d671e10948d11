/*
 * Turns a decoder's command text into a built-in decoder kind by looking up the part before the
 * first colon in a fixed table. On a match, the text after the colon is split into key and value
 * pairs and handed to the table entry's factory; otherwise the caller gets null and treats the
 * text as a shell command. Malformed or repeated keys are refused here, before the factory runs.
 */
#include "run/BuiltinDecoder.h"

#include <algorithm>

#include "run/IdealBuiltin.h"
#include "platform/UsageError.h"
#include "fldigi/FldigiDecoder.h"

namespace varnock::sweep::run {
namespace {

using TFactory = std::shared_ptr<const BuiltinDecoderKind> (*)(const TBuiltinOptions&);

struct TEntry {
  std::string_view name;
  TFactory factory;
};

constexpr TEntry kBuiltins[] = {
    {"fldigi", fldigi::MakeFldigiDecoder},
    {"ideal", MakeIdealDecoder},
};

TBuiltinOptions ParseOptions(std::string_view name, std::string_view text) {
  TBuiltinOptions options;
  if (text.empty()) return options;  // "fldigi:" is "fldigi"
  // `<=` lets a trailing comma show up as an empty item: for "a=1," `from` becomes 4, the size,
  // and the empty item is refused. Without that comma `from` ends past the size.
  size_t from = 0;
  while (from <= text.size()) {
    const size_t comma = std::min(text.find(',', from), text.size());
    const std::string_view item = text.substr(from, comma - from);
    const size_t equals = item.find('=');
    if (equals == std::string_view::npos || equals == 0 || equals + 1 == item.size())
      throw platform::TUsageError("--decoder: " + std::string(name) + ": '" + std::string(item) +
                       "' is not KEY=VALUE (options are KEY=VALUE,KEY=VALUE)");
    const std::string key(item.substr(0, equals));
    if (std::any_of(options.begin(), options.end(), [&](const auto& o) { return o.first == key; }))
      throw platform::TUsageError("--decoder: " + std::string(name) + ": the option '" + key + "' is given twice");
    // Split at the first '=', so "a=b=c" gives the key "a" and the value "b=c".
    options.emplace_back(key, std::string(item.substr(equals + 1)));
    from = comma + 1;
  }
  return options;
}

}  // namespace

std::shared_ptr<const BuiltinDecoderKind> ParseBuiltinDecoder(std::string_view command) {
  const size_t colon = command.find(':');
  const std::string_view name = command.substr(0, colon);
  for (const TEntry& entry : kBuiltins) {
    if (name != entry.name) continue;
    const TBuiltinOptions options =
        colon == std::string_view::npos ? TBuiltinOptions{} : ParseOptions(name, command.substr(colon + 1));
    return entry.factory(options);
  }
  return nullptr;
}

std::vector<std::string> BuiltinDecoderNames() {
  std::vector<std::string> names;
  for (const TEntry& entry : kBuiltins) names.emplace_back(entry.name);
  return names;
}

}  // namespace varnock::sweep::run
