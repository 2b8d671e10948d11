// The check builds the run step alone, without the signal library that the built-in ideal
// decoder decodes with (and its libsndfile): the decoder's factory is this stand-in, which
// the check never calls. The real one is sweep/run/IdealBuiltin.cpp.

#include "run/IdealBuiltin.h"

namespace varnock::sweep::run {

std::shared_ptr<const TDecoderKind> MakeIdealDecoder(const TBuiltinOptions&) {
  throw TDecoderUnavailable("the ideal decoder is not in this build");
}

}  // namespace varnock::sweep::run
