#pragma once
// `varnock-sweep run`: every decoder on every recording of a sweep folder, in parallel, with
// a time limit per decode, losing nothing. Each decode leaves its own files in DIR/NAME/
// (see folder/Decodes.h), written under a partial name and renamed when it ends, so:
//  - a rerun does only what is missing: a recording that has a printout is done (decoded,
//    or saved by hand); one whose decode failed before is kept as failed, and only
//    --retry-failed (TRunOptions::retryFailed) decodes it again;
//  - Ctrl-C or SIGTERM stops the decoders, removes their partial outputs and returns
//    128 + the signal; even a runner killed outright leaves only partial files, which a
//    rerun overwrites (and the lock file of each decoder's folder, which no one holds);
//  - a decoder's folder is one run's at a time: a second run of that decoder stops with
//    TRunStatus::BadUsage, naming the folder;
//  - shards run on different machines write different files, so copying the decoder
//    folders together merges them.

#include <filesystem>
#include <ostream>
#include <string>

#include "run/RunOptions.h"

namespace varnock::sweep::run {

// Runs the decoders and returns the exit status (TRunStatus, or 128 + signal). Writes the
// progress, a line per failed decode and at the end a summary line per decoder to `err`.
int RunDecoders(const TRunOptions& options, std::ostream& err);

// Writes "ID<TAB>FILE" for each recording of `shard` that has no printout from decoder
// `name` yet (FILE relative to `dir`, as the manifest has it), for playing them into a
// decoder that only runs in a window; then a count line to `err`. Returns TRunStatus::Ok,
// or BadUsage.
int ListMissing(const std::filesystem::path& dir, const std::string& name, TShard shard,
                std::ostream& out, std::ostream& err);

}  // namespace varnock::sweep::run
