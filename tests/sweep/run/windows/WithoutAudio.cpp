// The check builds the run step without libsndfile and nettle, whose Windows builds come
// only with the Windows stage (scripts/windows/deps.sh): its manifest gives no sample count
// or digest, so the check of a recording against it reads no audio. These stand-ins take
// the libraries' place and say so, should anything call them. The real ones are
// sweep/signal/AudioFile.cpp and sweep/common/Sha256.cpp.

#include <stdexcept>

#include "common/Sha256.h"
#include "signal/AudioFile.h"

namespace varnock::sweep {

namespace {
[[noreturn]] void NotInThisBuild(const char* what) {
  throw std::runtime_error(std::string(what) + " is not in this build");
}
}  // namespace

TAudioSamples ReadMonoAudio(const std::string&) { NotInThisBuild("reading audio"); }

struct TSha256::TState {};
TSha256::TSha256() = default;
TSha256::~TSha256() = default;
void TSha256::Update(const void*, std::size_t) { NotInThisBuild("SHA-256"); }
std::string TSha256::HexDigest() { NotInThisBuild("SHA-256"); }

}  // namespace varnock::sweep
