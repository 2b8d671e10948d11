#pragma once
// The fldigi decoder's instance for one worker of the run: Linux only (fldigi under Xvfb,
// read through /proc), so this is built on Linux only and called where the platform says it
// is not Windows (FldigiDecoder.cpp).

#include <filesystem>
#include <memory>

#include "run/Decoder.h"
#include "run/fldigi/FldigiSettings.h"

namespace varnock::sweep::run::fldigi {

// Throws TDecoderUnavailable when fldigi, Xvfb or xdotool is missing.
// Its fldigi sessions are the worker's (`shared`), so its other fldigi decoders use them too.
std::unique_ptr<TDecoderInstance> StartFldigiWorker(const TFldigiOptions& options, TWorkerShared& shared);

// Each worker's fldigi folders live in `temp` under a name that holds the runner's process
// id: varnock-fldigi-PID-XXXXXX. Removes those of runners that no longer run (killed
// outright, they could not remove their own); a folder whose id has since been given to
// another process waits for a later run.
void RemoveAbandonedFolders(const std::filesystem::path& temp);

}  // namespace varnock::sweep::run::fldigi
