// The table of built-in decoders. It sits above the decoders it lists: they include the
// interface (Decoder.h), this file includes them.

#include "run/Decoder.h"
#include "run/IdealBuiltin.h"
#include "fldigi/FldigiDecoder.h"

namespace varnock::sweep::run {
namespace {

using TFactory = std::shared_ptr<const TDecoderKind> (*)(const TBuiltinOptions&);

// One row for each built-in. The views point at string literals, so they stay valid for the whole
// run.
struct TEntry {
  std::string_view name;
  TFactory factory;
  std::string_view help;  // for `run --help`: how to give it, then what it is, in lines
};

// Adding a row is enough for parsing, the list of names and the help, which all read this table;
// its order is the order of the names.
constexpr TEntry kBuiltins[] = {
    {"fldigi", fldigi::MakeFldigiDecoder,
     "NAME=fldigi[:KEY=VALUE,...]\n"
     "Debian's fldigi, headless (Xvfb, xdotool), one per job, tuned to each recording's\n"
     "manifest settings; KEYs: mark, space (Hz), reverse (on|off), baud, unshift (on|off),\n"
     "afc (on|off, default on), afcspeed (slow|normal|fast), squelch (on|off|LEVEL 0-100,\n"
     "default on at 5), decode (both|mark|space), speed (fast|realtime; fast, the default\n"
     "with afc=off,squelch=off, needs both off)."},
    {"ideal", MakeIdealDecoder,
     "NAME=ideal\n"
     "The ideal non-coherent detector of the bench's signal. It takes no options."},
};

// The match is exact, including case. The pointer leads into the static table, so callers need not
// free it.
const TEntry* Find(std::string_view name) {
  for (const TEntry& entry : kBuiltins)
    if (name == entry.name) return &entry;
  return nullptr;
}

}  // namespace

std::shared_ptr<const TDecoderKind> ParseBuiltinDecoder(std::string_view command) {
  // Without a colon the count is npos and the name is the whole command. Thus "ideal -x" matches
  // no row and remains a shell command, while "fldigi:afc=off" gives the name "fldigi" and the
  // options "afc=off".
  const size_t colon = command.find(':');
  const std::string_view name = command.substr(0, colon);
  const TEntry* entry = Find(name);
  if (!entry) return nullptr;
  // A bare name and a name with a trailing colon both reach the factory with empty options.
  return entry->factory(colon == std::string_view::npos ? TBuiltinOptions{}
                                                        : ParseBuiltinOptions(name, command.substr(colon + 1)));
}

std::vector<std::string> BuiltinDecoderNames() {
  std::vector<std::string> names;
  for (const TEntry& entry : kBuiltins) names.emplace_back(entry.name);
  return names;
}

std::string BuiltinDecoderHelp(std::string_view name) {
  const TEntry* entry = Find(name);
  return entry ? std::string(entry->help) : std::string();
}

}  // namespace varnock::sweep::run
