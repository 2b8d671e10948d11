#pragma once
// Longest common subsequence of two code sequences, bit-parallel: one bit per code of
// `columns`, one step over the words per code of `rows` (Allison-Dix / Hyyro). Codes
// are compared modulo 32 (their low five bits), like the error count.
//
// The engine, one file per concern:
//   Kernels.h, Kernel*.cpp  the word kernels, one file per instruction set
//   Dispatch                which kernel the CPU runs
//   MatchTable              the match masks and the aligned words they live in
//   Pass                    one pass of all rows, full or banded, on one thread or two
//   StripedPass             full passes in the striped AVX-512 layout, tiled
//   BandSearch              guessing bands of diagonals that are sure to hold the answer
//   ThreadPolicy            where a second thread pays
//   Threads                 how two threads of one pass wait for each other
//   Length                  trimming, then bands, then the full pass
//   RowMask                 the final vector itself, full or banded, for the alignment
//   CommonSubsequence       one LCS as pairs, by divide and conquer over row masks

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "lcs/Dispatch.h"

namespace varnock::lcs {

// How Length may work. The defaults are what the error count uses; the other settings
// exist so that tests and benchmarks can reach every path.
struct TOptions {
  std::optional<TKernel> kernel;  // unset: DispatchKernel(); must be supported
  bool trim = true;               // skip the common prefix and suffix
  bool band = true;               // try diagonal bands before the full computation
  unsigned maxThreads = 1;        // threads one pass may use (1: the caller's only)
  bool stripes = true;            // AVX-512 full passes: the striped layout (else the
                                  // lane-carry kernel, as in bands)
  // Tuning, for tests and benchmarks; 0 means the engine's own.
  std::size_t firstBandSlack = 0;   // slack of the first band, in codes
  std::uint64_t threadMinWork = 0;  // a second thread for any pass of this many word steps
  std::size_t threadEpochRows = 0;  // rows between re-splits of a banded two-thread pass
};

// What one Length call did.
struct TReport {
  TKernel kernel = TKernel::Scalar;
  std::size_t trimmed = 0;      // codes of the common prefix plus suffix
  unsigned bandAttempts = 0;    // banded passes started
  bool banded = false;          // the result came from a band (else: full pass)
  unsigned threads = 1;         // threads of the pass that gave the result
  std::uint64_t wordSteps = 0;  // 64-bit word steps over all passes
};

// Length of the longest common subsequence. Exact in every case; bands and trimming only
// change the time. Memory: about 4 bytes per code of `columns` (32 match masks per 64
// codes), plus one byte per code of `rows` when a second thread is used.
std::size_t Length(std::span<const std::uint8_t> columns, std::span<const std::uint8_t> rows,
                   const TOptions& options = {}, TReport* report = nullptr);

// The bit vector left after feeding every code of `rows` (WordsOf(columns.size()) words,
// bit j of the vector is bit j % 64 of word j / 64; bits past the end are 1). For every
// j, LCS(rows, columns[0..j)) is the number of 0 bits among bits 0..j-1. The full
// computation on the caller's thread only (so callers may run several at once).
std::vector<std::uint64_t> RowMask(std::span<const std::uint8_t> columns,
                                   std::span<const std::uint8_t> rows,
                                   TKernel kernel = DispatchKernel());

// Like RowMask, but row x is fed only to the words holding columns [x + lo, x + hi]
// (lo <= 0 <= hi; a diagonal is column index minus row index; the kernels may round the
// window out to whole blocks), with no carry into them from below. Every prefix LCS read
// off the result is then a lower bound of the true one and at least the best path that
// stays inside the band; where an optimal path stays inside, it is exact.
// Time: rows x band words.
std::vector<std::uint64_t> BandedRowMask(std::span<const std::uint8_t> columns,
                                         std::span<const std::uint8_t> rows, std::int64_t lo,
                                         std::int64_t hi, TKernel kernel = DispatchKernel());

}  // namespace varnock::lcs
