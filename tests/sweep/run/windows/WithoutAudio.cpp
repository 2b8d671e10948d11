// The check builds the run step without libsndfile and nettle, whose Windows builds come
// only with the Windows stage (scripts/windows/deps.sh): its manifest gives no sample count
// or digest, so the check of a recording against it reads no audio. These stand-ins take
// the libraries' place and say so, should anything call them. The real ones are in
// sweep/signal/AudioFile.cpp.

#include <stdexcept>

#include "signal/AudioFile.h"

namespace varnock::sweep {

namespace {
[[noreturn]] void NotInThisBuild(const char* what) {
  throw std::runtime_error(std::string(what) + " is not in this build");
}
}  // namespace

TAudioSamples ReadMonoAudio(const std::string&) { NotInThisBuild("reading audio"); }

std::optional<std::string> StoredSamplesDigest(const std::vector<float>&, std::string_view) {
  NotInThisBuild("SHA-256");
}

}  // namespace varnock::sweep
