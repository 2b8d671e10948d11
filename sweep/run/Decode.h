#pragma once
// How the run gives a recording to a decoder (BuiltinDecoder.h: a shell command or a
// built-in) and saves what comes back (folder/Decodes.h's CommitDecode): one way for all.

#include <map>
#include <memory>
#include <string>

#include "folder/Decodes.h"
#include "folder/Manifest.h"
#include "run/BuiltinDecoder.h"
#include "run/RunOptions.h"

namespace varnock::sweep::run {

// The decoders' instances of one worker of the run, kept from one recording to the next.
// Each worker has its own, made and destroyed in its thread, the one owner of their
// lifetime: what an instance starts ends with the worker (and with the runner however it
// ends, platform/Process.h).
class DecoderInstances {
 public:
  DecoderInstances() = default;
  DecoderInstances(const DecoderInstances&) = delete;
  DecoderInstances& operator=(const DecoderInstances&) = delete;

  // This worker's instance of `kind`, started now when there is none. Throws as
  // BuiltinDecoderKind::Start does.
  BuiltinDecoder& Get(const BuiltinDecoderKind& kind);

 private:
  std::map<const BuiltinDecoderKind*, std::unique_ptr<BuiltinDecoder>> instances_;
};

// Decodes `recording` with `kind`, the decoder `decoder` of the command line, and saves
// the outcome at `paths`: printout, log (for a command its standard error), the record.
// Returns false when the run was interrupted (nothing saved). Fills `record`, and
// `lastWord` with the last line that says something in a program's standard error, to
// follow a failure in the run's line (empty when no program ran: a built-in's failure
// says it all). Throws TFolderError when a file cannot be saved.
bool DecodeAndSave(const RunOptions& options, DecoderInstances& instances, const TDecoder& decoder,
                   const BuiltinDecoderKind& kind, const TRecording& recording, const TDecodePaths& paths,
                   TDecodeRecord& record, std::string& lastWord);

}  // namespace varnock::sweep::run
