#include "run/fldigi/FldigiDecoder.h"

#include "platform/Platform.h"
#include "run/fldigi/FldigiSettings.h"
#include "run/fldigi/FldigiWorker.h"

namespace varnock::sweep::run::fldigi {
namespace {

class Kind : public BuiltinDecoderKind {
 public:
  explicit Kind(TFldigiOptions options) : options_(options) {}
  std::unique_ptr<BuiltinDecoder> Start() const override {
    // Discarded on Windows, where the worker is not built.
    if constexpr (platform::kWindows)
      throw BuiltinUnavailable("the fldigi decoder runs on Linux only (fldigi under Xvfb)");
    else
      return StartFldigiWorker(options_);
  }

 private:
  TFldigiOptions options_;
};

}  // namespace

std::shared_ptr<const BuiltinDecoderKind> MakeFldigiDecoder(const TBuiltinOptions& options) {
  return std::make_shared<const Kind>(ParseFldigiOptions(options));
}

}  // namespace varnock::sweep::run::fldigi
