#pragma once
// How the run gives a recording to a built-in decoder (BuiltinDecoder.h) and saves what
// comes back, in the same files as a command's decode.

#include <map>
#include <memory>
#include <string>

#include "folder/Decodes.h"
#include "folder/Manifest.h"
#include "run/BuiltinDecoder.h"
#include "run/RunOptions.h"

namespace varnock::sweep::run {

// The built-in decoders' instances of one worker of the run, kept from one recording to the
// next. Each worker has its own, made and destroyed in its thread, the one owner of their
// lifetime: what an instance starts ends with the worker (and with the runner however it
// ends, platform/Process.h).
class BuiltinInstances {
 public:
  BuiltinInstances() = default;
  BuiltinInstances(const BuiltinInstances&) = delete;
  BuiltinInstances& operator=(const BuiltinInstances&) = delete;

  // This worker's instance of `kind`, started now when there is none. Throws as
  // BuiltinDecoderKind::Start does.
  BuiltinDecoder& Get(const BuiltinDecoderKind& kind);

 private:
  std::map<const BuiltinDecoderKind*, std::unique_ptr<BuiltinDecoder>> instances_;
};

// Decodes `recording` with the built-in decoder of `decoder` and saves the outcome at
// `paths` as RunDecoders does for a command: printout, standard error (here the decoder's
// log), the record with the settings used. Returns false when the run was interrupted
// (nothing saved). Fills `record`; throws std::runtime_error when a file cannot be saved.
bool DecodeWithBuiltin(const RunOptions& options, BuiltinInstances& instances, const TDecoder& decoder,
                       const TRecording& recording, const TDecodePaths& paths, TDecodeRecord& record);

}  // namespace varnock::sweep::run
