#pragma once
// How the run gives a recording to a decoder (Decoder.h: a shell command or a
// built-in) and saves what comes back (folder/Decodes.h's CommitDecode): one way for all.

#include <map>
#include <memory>
#include <string>

#include "folder/Decodes.h"
#include "folder/Manifest.h"
#include "run/Decoder.h"
#include "run/RunOptions.h"

namespace varnock::sweep::run {

// The decoders' instances of one worker of the run, kept from one recording to the next.
// Each worker has its own, made and destroyed in its thread, the one owner of their
// lifetime: what an instance starts ends with the worker (and with the runner however it
// ends, platform/Process.h).
class TDecoderInstances {
 public:
  TDecoderInstances() = default;
  TDecoderInstances(const TDecoderInstances&) = delete;
  TDecoderInstances& operator=(const TDecoderInstances&) = delete;

  // This worker's instance of `kind`, started now when there is none. Throws as
  // TDecoderKind::Start does.
  TDecoderInstance& Get(const TDecoderKind& kind);

 private:
  TWorkerShared shared_;  // outlives the instances that hold parts of it
  std::map<const TDecoderKind*, std::unique_ptr<TDecoderInstance>> instances_;
};

// Decodes `recording` with `kind`, the decoder `decoder` of the command line, and saves
// the outcome at `paths`: printout, log (for a command its standard error), the record.
// Returns false when the run was interrupted (nothing saved). Fills `record`, and
// `lastWord` with the last line that says something in a program's standard error, to
// follow a failure in the run's line (empty when no program ran: a built-in's failure
// says it all). Throws TFolderError when a file cannot be saved.
bool DecodeAndSave(const TRunOptions& options, TDecoderInstances& instances, const TDecoder& decoder,
                   const TDecoderKind& kind, const TRecording& recording, const TDecodePaths& paths,
                   TDecodeRecord& record, std::string& lastWord);

}  // namespace varnock::sweep::run
