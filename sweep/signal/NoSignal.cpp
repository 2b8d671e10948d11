// No signal at all: only the noise that the SNR sets for the signal that is not sent (the
// same noise, for a seed, as on awgn), to see what a decoder prints on an empty band.

#include <algorithm>

#include "signal/Channel.h"

namespace varnock::sweep {
namespace {

class TSilence final : public TImpairmentRun {
 public:
  void Complex(TComplex* signal, std::size_t count) override { std::fill(signal, signal + count, TComplex{}); }
};

class TNoSignal final : public TImpairment {
 public:
  std::string_view Model() const override { return "noise"; }
  int Paths(int) const override { return 0; }
  // The transmitter still keys the codes: the recording is as long as with a signal.
  std::unique_ptr<TImpairmentRun> Start(const TImpairmentStart&) const override { return std::make_unique<TSilence>(); }
};

std::shared_ptr<const TImpairment> Read(const TFieldReader&) { return std::make_shared<TNoSignal>(); }

}  // namespace

TImpairmentKind NoSignalKind() {
  TImpairmentKind kind;
  kind.model = "noise";
  kind.help = "noise: no signal, only the noise the SNR sets for it";
  kind.presets = {{"noise", {std::make_shared<TNoSignal>()}}};
  kind.read = Read;
  return kind;
}

}  // namespace varnock::sweep
