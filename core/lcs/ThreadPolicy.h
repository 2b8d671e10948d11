#pragma once
// When a comparison takes its second thread: the one rule for every kind of work that the
// engine can share between two threads. The caller only says how many it may take
// (TOptions::maxThreads, from TCountOptions::threads); this decides where two pay, so that
// a comparison allowed two is never slower than on one, on a free machine or a busy one.

#include <cstdint>

namespace varnock::lcs {

// Work that the engine can share between two threads.
enum class TSharedWork : std::uint8_t {
  BandedPass,   // a pass over a band of diagonals, its words split in a pipeline (Pass)
  FullPass,     // a full pass, its words split in a pipeline (Pass)
  StripedPass,  // a full pass in striped tiles, alternate tiles on each thread (StripedPass)
  SplitPasses,  // an alignment split's forward and backward passes, side by side (the
                // word steps of one of them)
};

// Whether `work` of `wordSteps` 64-bit word steps takes a second thread where two are
// allowed. `testMinWork`, when not 0, replaces the rule for tests: every kind of work from
// that many word steps on.
bool SecondThreadPays(TSharedWork work, std::uint64_t wordSteps, std::uint64_t testMinWork = 0);

}  // namespace varnock::lcs
