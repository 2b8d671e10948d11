#pragma once
// Which tone is sent at each sample: the share of mark in it, 1 in mark, 0 in space and
// between at an edge. For the impairments that treat the two tones apart (Imbalance.cpp,
// Selective.cpp). It comes from a second modulator of the sending, keyed between a tone
// of 2^-20 of the sample rate for mark and none for space, so its phase step over a
// sample is the mark's share of that sample times a known angle: the same edges as the
// signal's own modulator, exactly, whatever the chain did to the signal before.

#include <cstddef>
#include <vector>

#include "signal/Impairment.h"

namespace varnock::sweep {

class TToneShare {
 public:
  explicit TToneShare(const TSending& sending);

  // The next `count` shares: each the mean over the sample's own interval, half the
  // steps on either side of it.
  void Generate(double* out, std::size_t count);

 private:
  double Share(const TCosSin& from, const TCosSin& to) const;

  TFskModulator walk_;
  double perUnitSin_;     // 1 over the sine of the walk's mark step
  TCosSin ahead_;         // the walk at the next sample
  double before_ = 1;     // share of the step into the next sample: mark before the start
  std::vector<TCosSin> buffer_;
};

}  // namespace varnock::sweep
