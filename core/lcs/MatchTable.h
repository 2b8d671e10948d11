#pragma once
// The match masks of a column sequence, in the 64-byte aligned words the kernels want.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "lcs/Kernels.h"

namespace varnock::lcs {

// 64-byte aligned words, all set to one value; owns them.
class TAlignedWords {
 public:
  TAlignedWords(std::size_t count, std::uint64_t fill);
  ~TAlignedWords();
  TAlignedWords(const TAlignedWords&) = delete;
  TAlignedWords& operator=(const TAlignedWords&) = delete;

  std::uint64_t* data() { return data_; }
  const std::uint64_t* data() const { return data_; }

 private:
  std::uint64_t* data_;
};

inline std::size_t WordsOf(std::size_t columns) { return (columns + 63) / 64; }

// Where the masks of one 64-column word go: the mask of code c at base + c * codeStride.
struct TWordPlace {
  std::size_t base;
  std::size_t codeStride;
};

// Sets bit j % 64 of the mask of code columns[j] & 31, for every column of the words
// [firstWord, endWord); `placeOf(w)` gives a word's TWordPlace. Both layouts (plain
// and striped) are filled by this one loop.
template <class PlaceOf>
void FillMatchMasks(std::span<const std::uint8_t> columns, std::size_t firstWord,
                    std::size_t endWord, std::uint64_t* match, PlaceOf placeOf) {
  for (std::size_t w = firstWord; w < endWord; ++w) {
    const TWordPlace place = placeOf(w);
    const std::size_t end = columns.size() < 64 * w + 64 ? columns.size() : 64 * w + 64;
    for (std::size_t j = 64 * w; j < end; ++j)
      match[place.base + (columns[j] & 31u) * place.codeStride] |= std::uint64_t{1} << (j % 64);
  }
}

// The plain layout: kAlphabet tables of `stride` words (match[c * stride + w]) and the
// vector, one bit per column, all ones before the first row.
class TMatchTable {
 public:
  explicit TMatchTable(std::span<const std::uint8_t> columns);

  // Sets the vector back to all ones, for another pass over the same columns.
  void Reset();
  // Arguments for a pass of all `rows` over every word; the caller narrows them.
  KernelArgs Args(std::span<const std::uint8_t> rows);

  std::size_t columns() const { return columns_; }
  std::size_t words() const { return words_; }
  const std::uint64_t* vector() const { return v_.data(); }

 private:
  std::size_t columns_, words_, stride_;
  TAlignedWords match_, v_;
};

// The plain table of a column sequence, built when first asked for: a full striped
// pass has masks of its own and never needs it.
class TLazyMatchTable {
 public:
  explicit TLazyMatchTable(std::span<const std::uint8_t> columns) : columns_(columns) {}
  TMatchTable& Get() {
    if (!table_) table_.emplace(columns_);
    return *table_;
  }
  void Release() { table_.reset(); }

 private:
  std::span<const std::uint8_t> columns_;
  std::optional<TMatchTable> table_;
};

}  // namespace varnock::lcs
