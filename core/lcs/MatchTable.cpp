#include "lcs/MatchTable.h"

#include <algorithm>
#include <new>

namespace varnock::lcs {

TAlignedWords::TAlignedWords(std::size_t count, std::uint64_t fill)
    : data_(static_cast<std::uint64_t*>(::operator new[](
          std::max<std::size_t>(count, 1) * sizeof(std::uint64_t), std::align_val_t{64}))) {
  std::fill_n(data_, count, fill);
}

TAlignedWords::~TAlignedWords() { ::operator delete[](data_, std::align_val_t{64}); }

namespace {

// Window starts are multiples of kBlockWords, and the vector kernels read whole
// blocks, so every table is padded to a whole number of blocks (at least one).
std::size_t StrideOf(std::size_t words) {
  return std::max<std::size_t>((words + kBlockWords - 1) / kBlockWords, 1) * kBlockWords;
}

}  // namespace

TMatchTable::TMatchTable(std::span<const std::uint8_t> columns)
    : columns_(columns.size()),
      words_(WordsOf(columns.size())),
      stride_(StrideOf(words_)),
      match_(kAlphabet * stride_, 0),
      v_(stride_, ~std::uint64_t{0}) {
  FillMatchMasks(columns, 0, words_, match_.data(),
                 [&](std::size_t w) { return TWordPlace{w, stride_}; });
}

void TMatchTable::Reset() { std::fill_n(v_.data(), words_, ~std::uint64_t{0}); }

KernelArgs TMatchTable::Args(std::span<const std::uint8_t> rows) {
  KernelArgs a{};
  a.match = match_.data();
  a.stride = stride_;
  a.v = v_.data();
  a.columns = columns_;
  a.rows = rows.data();
  a.rowBegin = 0;
  a.rowEnd = rows.size();
  a.wordMin = 0;
  a.wordMax = words_;
  a.banded = false;
  a.bandLo = a.bandHi = 0;
  a.carryIn = nullptr;
  a.carryOut = nullptr;
  return a;
}

}  // namespace varnock::lcs
