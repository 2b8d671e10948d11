#include "lcs/ThreadPolicy.h"

// Measured with varnock_bench --benchmark_filter=ThreadPolicy: a comparison allowed two
// threads against the same on one, both in each iteration, medians of the ratios (two /
// one), on a shared two-CPU AMD EPYC with AVX-512 and with dispatch held to AVX2, loaded
// by other work (load average 8 to 12), beside nothing of the benchmark's, a spinning
// process in a session of its own, and a spinning thread of its own:
//
//   work at 200,000 codes                    kernel   alone   process   thread
//   banded pass (a printout: alike texts)    AVX-512  2.73    2.97      2.08
//                                            AVX2     2.20    2.35      1.45
//   full pass (random texts), striped tiles  AVX-512  1.07    1.10      0.87
//   full pass (random texts), words split    AVX2     1.21    0.96      0.81
//   alignment, splits side by side (random)  AVX-512  1.22    1.19      0.97
//
// At 1,000,000 codes a printout's banded pass still took 1.3 to 1.5 times as long. Earlier
// figures on an AVX2 EPYC: banded pass 1.9 alone and 1.8 beside a hog, full pass 0.82 and
// 0.79. A second thread gains only where the scheduler counts it against a hog of the same
// process, or on a machine left alone to it; a busy machine, where Varnock runs beside a
// decoder, makes every pipeline wait for a partner that is not running. So no work takes
// a second thread; the two-thread passes stay (tested, fuzzed) for a machine and a load
// where the benchmark shows one to pay, which is then the one line to change here.

namespace varnock::lcs {

bool SecondThreadPays(TSharedWork work, std::uint64_t wordSteps, std::uint64_t testMinWork) {
  if (testMinWork) return wordSteps >= testMinWork;
  switch (work) {
    case TSharedWork::BandedPass:   // the pipeline's epochs wait for each other
    case TSharedWork::FullPass:     // gains on a free machine, loses on a busy one
    case TSharedWork::StripedPass:  // tiles alternate; at 200,000 codes 2 against 1
    case TSharedWork::SplitPasses:  // a helper started per split waits to be scheduled
      return false;
  }
  return false;
}

}  // namespace varnock::lcs
