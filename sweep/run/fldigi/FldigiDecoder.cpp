/*
 * Makes the fldigi decoder kind from its option list. The options are parsed once, when the kind
 * is made, so a bad one is reported before Start can be called; Start then passes the stored
 * options to a new worker, or throws TDecoderUnavailable on Windows.
 */
#include "run/fldigi/FldigiDecoder.h"

#include "platform/Platform.h"
#include "run/fldigi/FldigiSettings.h"
#include "run/fldigi/FldigiWorker.h"

namespace varnock::sweep::run::fldigi {
namespace {

class TFldigiKind : public TDecoderKind {
 public:
  explicit TFldigiKind(TFldigiOptions options) : options_(options) {}
  std::unique_ptr<TDecoderInstance> Start([[maybe_unused]] TWorkerShared& shared) const override {
    // Discarded on Windows, where the worker is not built.
    if constexpr (platform::kWindows)
      throw TDecoderUnavailable("the fldigi decoder runs on Linux only (fldigi under Xvfb)");
    else
      return StartFldigiWorker(options_, shared);
  }

 private:
  TFldigiOptions options_;
};

}  // namespace

std::shared_ptr<const TDecoderKind> MakeFldigiDecoder(const TBuiltinOptions& options) {
  return std::make_shared<const TFldigiKind>(ParseFldigiOptions(options));
}

}  // namespace varnock::sweep::run::fldigi
