/*
 * Turns the words of --decoder and --shard into a TDecoder and a TShard, and checks a filled
 * TRunOptions as a whole. CheckRunOptions applies the parsers' rules for names, commands and
 * shards again, so options put together without the parsers meet them too, and adds what needs the
 * whole set, such as names that collide. Each check stops at its first problem with a
 * platform::TUsageError, and no state is kept between calls.
 */
#include "run/RunOptions.h"

#include <charconv>
#include <cmath>

#include "folder/Names.h"
#include "run/Decoder.h"
#include "platform/UsageError.h"

namespace varnock::sweep::run {
namespace {

// Digits only: from_chars alone would take "+1" in some libraries and stops quietly
// before trailing junk.
bool ParseCount(std::string_view text, unsigned& value) {
  // At most nine digits: 999999999 still fits a 32-bit unsigned, so the conversion cannot
  // overflow.
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

void CheckDecoderName(std::string_view name) {
  if (const auto problem = NameProblem(name))
    throw platform::TUsageError("the decoder name '" + std::string(name) + "' " + *problem +
                     "; it names the decoder's folder, so use letters, digits, '-', '_'");
}

TDecoder ParseDecoder(std::string_view given) {
  const size_t equals = given.find('=');
  if (equals == std::string_view::npos)
    throw platform::TUsageError("--decoder: '" + std::string(given) + "' is not NAME='COMMAND'");
  // A later '=' stays in the command: "a=x --k=v" gives the name "a" and the command "x --k=v".
  TDecoder decoder{std::string(given.substr(0, equals)), std::string(given.substr(equals + 1))};
  CheckDecoderName(decoder.name);
  if (decoder.command.find_first_not_of(" \t") == std::string::npos)
    throw platform::TUsageError("--decoder: the command of '" + decoder.name + "' is empty");
  decoder.builtin = ParseBuiltinDecoder(decoder.command);
  return decoder;
}

TShard ParseShard(std::string_view text) {
  const size_t slash = text.find('/');
  TShard shard;
  // The slash is tested first because the substr calls rely on its position. N = 0 needs no test
  // of its own: K is at least 1, so it would exceed N. "2/4" passes, while "0/4", "5/4", "2/" and
  // "1/2/3" are refused.
  if (slash == std::string_view::npos || !ParseCount(text.substr(0, slash), shard.index) ||
      !ParseCount(text.substr(slash + 1), shard.count) || shard.index < 1 ||
      shard.index > shard.count)
    throw platform::TUsageError("--shard: '" + std::string(text) +
                     "' is not K/N with whole numbers 1 <= K <= N (such as 2/4)");
  return shard;
}

void CheckRunOptions(const TRunOptions& options) {
  if (options.decoders.empty()) throw platform::TUsageError("no decoder: give --decoder NAME='COMMAND'");
  for (size_t d = 0; d < options.decoders.size(); ++d) {
    const TDecoder& decoder = options.decoders[d];
    CheckDecoderName(decoder.name);
    // One folder each, also where case does not count.
    for (size_t before = 0; before < d; ++before) {
      const std::string& other = options.decoders[before].name;
      // Equal names also match when case is ignored, so this test comes first to give the more
      // exact message.
      if (other == decoder.name)
        throw platform::TUsageError("--decoder: the name '" + decoder.name + "' is given twice");
      if (SameNameIgnoringCase(other, decoder.name))
        throw platform::TUsageError("--decoder: the names '" + other + "' and '" + decoder.name +
                                    "' differ only in case, and would share a folder where case does not count");
    }
    if (decoder.command.find_first_not_of(" \t") == std::string::npos)
      throw platform::TUsageError("--decoder: the command of '" + decoder.name + "' is empty");
  }
  // NaN compares false with everything and would pass both range tests, hence isfinite.
  if (!std::isfinite(options.timeoutSeconds) || options.timeoutSeconds <= 0 ||
      options.timeoutSeconds > kMaxTimeoutSeconds)
    throw platform::TUsageError("--timeout: give a positive number of seconds, at most 1000000000");
  // This also refuses a count of 0, by which TShard::Takes would divide.
  if (options.shard.index < 1 || options.shard.index > options.shard.count)
    throw platform::TUsageError("--shard: K must be from 1 to N");
}

}  // namespace varnock::sweep::run
