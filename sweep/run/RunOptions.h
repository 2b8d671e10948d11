#pragma once
// What `varnock-sweep run` is asked to do, and how the command line's words become that.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace varnock::sweep::run {

// Exit statuses of a run.
enum class TRunStatus {
  Ok = 0,                // every selected recording has a printout from every decoder
  BadUsage = 2,          // a bad option, or a manifest or folder that cannot be used
  DecodesFailed = 3,     // some decodes failed, now or in an earlier run (all recorded)
  InterruptedBase = 128  // plus the signal: 130 for Ctrl-C, 143 for SIGTERM
};

class TDecoderKind;

// A decoder: its folder name in DIR and the shell command that runs it, or the built-in
// decoder that the command names (Decoder.h).
struct TDecoder {
  std::string name;
  std::string command;
  std::shared_ptr<const TDecoderKind> builtin = nullptr;  // nothing for a shell command
};

// Which part of the recordings this machine does: K of N (1 <= K <= N) takes those whose
// position in the manifest, counted from 0, leaves K - 1 when divided by N.
struct TShard {
  unsigned index = 1;  // K
  unsigned count = 1;  // N

  bool Takes(size_t position) const { return position % count == index - 1; }
};

struct TRunOptions {
  std::filesystem::path dir;  // the folder with manifest.json
  std::vector<TDecoder> decoders;
  unsigned jobs = 0;              // decodes at once; 0: one per CPU
  double timeoutSeconds = 600;    // per decode
  TShard shard;
  bool retryFailed = false;       // decode again what failed in an earlier run
  bool progressBar = false;       // standard error is a terminal
};

inline constexpr double kDefaultTimeoutSeconds = 600;
// The longest time limit. A deadline is a point of the steady clock, which counts
// nanoseconds in 64 bits (about 292 years from when the machine started): 1e9 s (31 years)
// always fits beyond the time now, where 1e10 s would wrap round and end every decode at once.
inline constexpr double kMaxTimeoutSeconds = 1e9;

// "NAME=COMMAND", split at the first '='. Throws platform::TUsageError for a missing '=',
// a bad NAME, an empty COMMAND or a built-in decoder with a bad option.
TDecoder ParseDecoder(std::string_view given);

// "K/N" in plain decimal digits, 1 <= K <= N. Throws platform::TUsageError otherwise.
TShard ParseShard(std::string_view text);

// Throws platform::TUsageError naming the first problem: no decoder, a decoder name that
// is not a safe folder name or is given twice, a time limit that is not a positive number
// of seconds up to kMaxTimeoutSeconds, a shard out of range.
void CheckRunOptions(const TRunOptions& options);

// Throws platform::TUsageError when `name` cannot be a decoder's folder.
void CheckDecoderName(std::string_view name);

}  // namespace varnock::sweep::run
