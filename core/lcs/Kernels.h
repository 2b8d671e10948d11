#pragma once
// The word kernels of the bit-parallel LCS and what they share.
//
// The vector V has one bit per column code; a 0 bit at position i means that the
// LCS of the rows fed so far with columns[0..i] is one more than with columns[0..i).
// Feeding a row code c with match mask M (bit i set where columns[i] == c):
//     U = V & M;  V' = (V + U) | (V & ~M)
// where the addition runs over the whole vector, the carry passing from word to word.
// The carry into word w at a row is the rise of LCS(rows so far, columns[0..64w)) at
// that row, and the carry out of the last word is the rise of the whole LCS.
//
// A row may be fed to a window of words only. Words below it then keep their bits
// (carry 0 into the window), and words above it must never have been fed (all ones),
// so that dropping the carry out of the window changes nothing. Every value the vector
// then stands for is a lower bound of the true LCS of that prefix pair, and at least
// the best path that stays inside the windows; see BandSearch.cpp for how bands use that.
//
// The kernels live in files compiled with their own instruction-set flags. Such a file
// must not use anything inline from a shared header (std:: templates, for instance):
// the linker may keep its copy for every caller and run AVX code on a CPU without it.
// This header therefore holds only plain types and functions with internal linkage.

#include <cstddef>
#include <cstdint>

namespace varnock::lcs {

inline constexpr std::size_t kAlphabet = 32;     // match masks per word
inline constexpr std::size_t kBlockWords = 8;    // window starts and strides align to this

struct KernelArgs {
  const std::uint64_t* match;  // kAlphabet tables of `stride` words: match[c * stride + w]
  std::size_t stride;          // a multiple of kBlockWords; tables are 64-byte aligned
  std::uint64_t* v;            // the vector, `stride` words, 64-byte aligned
  std::size_t columns;         // number of column codes (bits in use)
  const std::uint8_t* rows;    // row codes, indexed by absolute row number
  std::size_t rowBegin, rowEnd;
  // Words fed: [wordMin, wordMax), narrowed per row by the band when `banded`.
  // wordMin is a multiple of kBlockWords.
  std::size_t wordMin, wordMax;
  bool banded;
  // Band of diagonals d = (j + 1) - i kept for row j (DP row j + 1, column i);
  // bandLo <= 0 <= bandHi. Row j feeds bits [j - bandHi, j - bandLo].
  std::int64_t bandLo, bandHi;
  const std::uint8_t* carryIn;  // per row: carry into word wordMin; null: 0
  std::uint8_t* carryOut;       // per row: carry out of the window; null: not stored
};

struct KernelResult {
  std::uint64_t carries;    // sum of the carries out of the window (LCS rises)
  std::uint64_t wordSteps;  // words fed
};

using KernelFn = KernelResult (*)(const KernelArgs&);

// The striped layout, for full passes over long vectors: the words are cut into
// kStripes stripes of `stripeWords` words, word k * stripeWords + i held at position
// i * kStripes + k, so that one 16-word step feeds word i of every stripe at once, each
// lane with its own carry chain. A stripe starts each row with carry 0; afterwards
// its first words are fed again with the carry that the stripe below really passed up.
// That fix-up reaches at most four words; a row where it could reach further (the first
// four words of some stripe all ones and without a match) is fed word by word instead.
// Needs stripeWords >= 4; stripes that are padding all through make such rows.
inline constexpr std::size_t kStripes = 16;

struct StripedArgs {
  const std::uint64_t* match;  // kAlphabet tables of kStripes * stripeWords words
  std::size_t stripeWords;
  std::uint64_t* v;            // kStripes * stripeWords words
  const std::uint8_t* rows;
  std::size_t rowBegin, rowEnd;
  const std::uint8_t* carryIn;  // per row: carry into stripe 0; null: 0
  std::uint8_t* carryOut;       // per row: carry out of the last stripe; null: not stored
};

using StripedFn = KernelResult (*)(const StripedArgs&);

// Defined in KernelScalar.cpp, KernelAvx2.cpp, KernelAvx512.cpp, KernelWasm128.cpp. The
// vector kernels are null when the build has no such code (not x86-64, or a compiler
// without the flags; not WebAssembly with SIMD).
KernelResult RunScalar(const KernelArgs& args);
extern const KernelFn kRunAvx2;
extern const KernelFn kRunAvx512;
extern const KernelFn kRunWasm128;
extern const StripedFn kRunAvx512Striped;

namespace {

// Feeds rows [rowBegin, rowEnd) with `feedRow(match, v, first, last, carry) -> carry`
// doing one row over words [first, last) (first a multiple of kBlockWords).
template <class FeedRow>
[[gnu::always_inline]] inline KernelResult ForEachRow(const KernelArgs& a, FeedRow feedRow) {
  KernelResult result{0, 0};
  const std::int64_t lastBit = static_cast<std::int64_t>(a.columns) - 1;
  for (std::size_t j = a.rowBegin; j < a.rowEnd; ++j) {
    std::size_t first = a.wordMin, last = a.wordMax;
    if (a.banded) {
      const std::int64_t row = static_cast<std::int64_t>(j);
      std::int64_t lo = row - a.bandHi, hi = row - a.bandLo;
      if (lo < 0) lo = 0;
      if (hi > lastBit) hi = lastBit;
      if (lo > hi) {
        first = last = 0;
      } else {
        const std::size_t bandFirst =
            (static_cast<std::size_t>(lo) / 64) & ~(kBlockWords - 1);
        const std::size_t bandLast = static_cast<std::size_t>(hi) / 64 + 1;
        if (bandFirst > first) first = bandFirst;
        if (bandLast < last) last = bandLast;
      }
    }
    unsigned carry = a.carryIn ? a.carryIn[j] : 0u;
    if (first < last) {
      carry = feedRow(a.match + (a.rows[j] & 31u) * a.stride, a.v, first, last, carry);
      result.wordSteps += last - first;
    }
    if (a.carryOut) a.carryOut[j] = static_cast<std::uint8_t>(carry);
    result.carries += carry;
  }
  return result;
}

}  // namespace
}  // namespace varnock::lcs
