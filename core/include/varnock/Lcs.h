#pragma once
// Longest common subsequence of two code sequences, bit-parallel: one bit per
// code of `columns`, one step over the words per code of `rows` (Allison-Dix /
// Hyyro). Codes are compared modulo 32 (their low five bits), like the error count.
//
// Three word kernels do the same steps: a portable add-with-carry one and, on x86-64,
// an AVX2 and an AVX-512 one. The fastest one that the running CPU supports is picked
// at run time, so one binary runs anywhere.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace varnock {

enum class LcsKernel : std::uint8_t { Scalar, Avx2, Avx512 };

// "scalar", "avx2" or "avx512".
std::string_view LcsKernelName(LcsKernel kernel);

// True when the kernel is compiled in and the running CPU (and OS) can execute it.
bool LcsKernelSupported(LcsKernel kernel);

// Every supported kernel, slowest (scalar, always there) first.
std::vector<LcsKernel> LcsSupportedKernels();

// The kernel that dispatch picks: the fastest supported one.
LcsKernel LcsDispatchKernel();

// How LcsLength may work. The defaults are what the error count uses; the other
// settings exist so that tests and benchmarks can reach every path.
struct LcsOptions {
  std::optional<LcsKernel> kernel;  // unset: LcsDispatchKernel(); must be supported
  bool trim = true;                 // skip the common prefix and suffix
  bool band = true;                 // try diagonal bands before the full computation
  unsigned maxThreads = 2;          // 1: the caller's thread only
  bool stripes = true;              // AVX-512 full passes: the striped layout (else the
                                    // lane-carry kernel, as in bands)
  // Tuning, for tests and benchmarks; 0 means automatic.
  std::size_t firstBandSlack = 0;   // slack of the first band, in codes
  std::uint64_t threadMinWork = 0;  // least word steps for a second thread
  std::size_t threadEpochRows = 0;  // rows between re-splits of a banded two-thread run
};

// What one LcsLength call did.
struct LcsReport {
  LcsKernel kernel = LcsKernel::Scalar;
  std::size_t trimmed = 0;         // codes of the common prefix plus suffix
  unsigned bandAttempts = 0;       // banded passes started
  bool banded = false;             // the result came from a band (else: full pass)
  unsigned threads = 1;            // threads of the pass that gave the result
  std::uint64_t wordSteps = 0;     // 64-bit word steps over all passes
};

// Length of the longest common subsequence of the two sequences. Exact in every
// case; bands and trimming only change the time. Memory: about 4 bytes per code of
// `columns` (32 match masks per 64 codes), plus one byte per code of `rows` when a
// second thread is used.
std::size_t LcsLength(std::span<const std::uint8_t> columns, std::span<const std::uint8_t> rows);
std::size_t LcsLength(std::span<const std::uint8_t> columns, std::span<const std::uint8_t> rows,
                      const LcsOptions& options, LcsReport* report = nullptr);

// The bit vector left after feeding every code of `rows` (ceil(columns.size() / 64)
// words, bit j of the vector is bit j % 64 of word j / 64; bits past the end are 1).
// For every j, LCS(rows, columns[0..j)) is the number of 0 bits among bits 0..j-1.
// Always the full (unbanded) computation with the dispatched kernel, on the caller's
// thread only (so callers may run several at once).
std::vector<std::uint64_t> LcsRowMask(std::span<const std::uint8_t> columns,
                                      std::span<const std::uint8_t> rows);
// The same with a named kernel, which must be supported.
std::vector<std::uint64_t> LcsRowMask(std::span<const std::uint8_t> columns,
                                      std::span<const std::uint8_t> rows, LcsKernel kernel);

}  // namespace varnock
