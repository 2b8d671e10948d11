#include "BandedRowMask.h"

#include <algorithm>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "LcsKernels.h"

// The rows go through the error count's word kernels, which already know how to feed
// a row to a band of words only (see LcsKernels.h); this file only lays out their
// tables and states the band in their terms.

namespace varnock {
namespace {

struct AlignedFree {
  void operator()(std::uint64_t* p) const { ::operator delete[](p, std::align_val_t{64}); }
};
using AlignedWords = std::unique_ptr<std::uint64_t[], AlignedFree>;

// 64-byte aligned words, all set to `fill`, as the kernels want their tables.
AlignedWords Words(std::size_t count, std::uint64_t fill) {
  AlignedWords words(static_cast<std::uint64_t*>(
      ::operator new[](count * sizeof(std::uint64_t), std::align_val_t{64})));
  std::fill_n(words.get(), count, fill);
  return words;
}

lcs::KernelFn Kernel(LcsKernel kernel) {
  if (!LcsKernelSupported(kernel))
    throw std::invalid_argument("LCS kernel not supported here: " + std::string(LcsKernelName(kernel)));
  switch (kernel) {
    case LcsKernel::Avx2:
      return lcs::kRunAvx2;
    case LcsKernel::Avx512:
      return lcs::kRunAvx512;
    case LcsKernel::Scalar:
      break;
  }
  return lcs::RunScalar;
}

}  // namespace

std::vector<std::uint64_t> BandedRowMask(std::span<const std::uint8_t> columns,
                                         std::span<const std::uint8_t> rows, std::int64_t lo,
                                         std::int64_t hi) {
  return BandedRowMask(columns, rows, lo, hi, LcsDispatchKernel());
}

std::vector<std::uint64_t> BandedRowMask(std::span<const std::uint8_t> columns,
                                         std::span<const std::uint8_t> rows, std::int64_t lo,
                                         std::int64_t hi, LcsKernel kernel) {
  const lcs::KernelFn run = Kernel(kernel);
  const std::size_t words = (columns.size() + 63) / 64;
  if (words == 0) return {};
  const std::size_t stride = (words + lcs::kBlockWords - 1) / lcs::kBlockWords * lcs::kBlockWords;
  const AlignedWords match = Words(lcs::kAlphabet * stride, 0);
  const AlignedWords v = Words(stride, ~std::uint64_t{0});
  for (std::size_t j = 0; j < columns.size(); ++j)
    match[(columns[j] & 31u) * stride + j / 64] |= std::uint64_t{1} << (j % 64);

  lcs::KernelArgs a{};
  a.match = match.get();
  a.stride = stride;
  a.v = v.get();
  a.columns = columns.size();
  a.rows = rows.data();
  a.rowBegin = 0;
  a.rowEnd = rows.size();
  a.wordMin = 0;
  a.wordMax = words;
  // The kernels name a band by d = row - column (plus one) and feed row x the bits
  // [x - bandHi, x - bandLo]: the mirror image of [x + lo, x + hi].
  a.banded = true;
  a.bandLo = -hi;
  a.bandHi = -lo;
  a.carryIn = nullptr;
  a.carryOut = nullptr;
  if (!rows.empty()) run(a);
  return std::vector<std::uint64_t>(v.get(), v.get() + words);
}

}  // namespace varnock
