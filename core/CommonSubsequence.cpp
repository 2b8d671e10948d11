#include "varnock/CommonSubsequence.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "varnock/Lcs.h"

namespace varnock {
namespace {

// Subproblems with at most this many cells are solved by the full table; below it the
// table is cheaper than the set-up of two bit-parallel passes.
constexpr std::size_t kDirectCells = 4096;

using Codes = std::span<const std::uint8_t>;

// Writes the pairs of one longest common subsequence of a and b into partner, as
// indices shifted by aOffset (into partner) and bOffset (stored values).
class Solver {
 public:
  explicit Solver(std::vector<std::size_t>& partner) : partner_(partner) {}

  void Solve(Codes a, std::size_t aOffset, Codes b, std::size_t bOffset) {
    // Equal ends pair up in some longest common subsequence; take them off first,
    // which settles a near-identical copy without any table.
    while (!a.empty() && !b.empty() && a.front() == b.front()) {
      partner_[aOffset] = bOffset;
      a = a.subspan(1), b = b.subspan(1), ++aOffset, ++bOffset;
    }
    while (!a.empty() && !b.empty() && a.back() == b.back()) {
      partner_[aOffset + a.size() - 1] = bOffset + b.size() - 1;
      a = a.first(a.size() - 1), b = b.first(b.size() - 1);
    }
    if (a.empty() || b.empty()) return;
    if (a.size() == 1 || b.size() == 1) return SolveSingle(a, aOffset, b, bOffset);
    if (a.size() * b.size() <= kDirectCells) return SolveDirect(a, aOffset, b, bOffset);
    if (a.size() >= b.size()) {
      const std::size_t cut = Split(a, b);
      const std::size_t mid = a.size() / 2;
      Solve(a.first(mid), aOffset, b.first(cut), bOffset);
      Solve(a.subspan(mid), aOffset + mid, b.subspan(cut), bOffset + cut);
    } else {
      const std::size_t cut = Split(b, a);
      const std::size_t mid = b.size() / 2;
      Solve(a.first(cut), aOffset, b.first(mid), bOffset);
      Solve(a.subspan(cut), aOffset + cut, b.subspan(mid), bOffset + mid);
    }
  }

 private:
  // Hirschberg's split: `rows` is halved at mid, and the cut of `columns` is the j
  // maximising LCS(rows[0..mid), columns[0..j)) + LCS(rows[mid..), columns[j..)).
  // The first term is the forward row mask; the second the mask of both reversed tails.
  std::size_t Split(Codes rows, Codes columns) {
    const std::size_t mid = rows.size() / 2;
    const std::vector<std::uint64_t> forward = LcsRowMask(columns, rows.first(mid));
    reversedColumns_.assign(columns.rbegin(), columns.rend());
    reversedRows_.assign(rows.rbegin(), rows.rend() - static_cast<std::ptrdiff_t>(mid));
    const std::vector<std::uint64_t> backward = LcsRowMask(reversedColumns_, reversedRows_);

    const std::size_t n = columns.size();
    const auto zero = [](const std::vector<std::uint64_t>& mask, std::size_t j) {
      return static_cast<std::size_t>(((mask[j / 64] >> (j % 64)) & 1) == 0);
    };
    // score(j) = forward zeros before j + backward zeros at columns j.. (bit n-1-t
    // of the backward mask stands for column t).
    std::size_t score = 0;
    for (std::size_t t = 0; t < n; ++t) score += zero(backward, n - 1 - t);
    std::size_t best = score, cut = 0;
    for (std::size_t j = 0; j < n; ++j) {
      score = score + zero(forward, j) - zero(backward, n - 1 - j);
      if (score > best) best = score, cut = j + 1;
    }
    return cut;
  }

  // One side holds a single code: pair it with the first equal code of the other.
  void SolveSingle(Codes a, std::size_t aOffset, Codes b, std::size_t bOffset) {
    if (a.size() == 1) {
      const auto it = std::find(b.begin(), b.end(), a[0]);
      if (it != b.end()) partner_[aOffset] = bOffset + static_cast<std::size_t>(it - b.begin());
    } else {
      const auto it = std::find(a.begin(), a.end(), b[0]);
      if (it != a.end()) partner_[aOffset + static_cast<std::size_t>(it - a.begin())] = bOffset;
    }
  }

  // The full LCS table and a walk back from its far corner.
  void SolveDirect(Codes a, std::size_t aOffset, Codes b, std::size_t bOffset) {
    const std::size_t w = b.size() + 1;
    table_.assign((a.size() + 1) * w, 0);
    for (std::size_t i = 1; i <= a.size(); ++i)
      for (std::size_t j = 1; j <= b.size(); ++j)
        table_[i * w + j] = a[i - 1] == b[j - 1]
                                ? static_cast<std::uint16_t>(table_[(i - 1) * w + j - 1] + 1)
                                : std::max(table_[(i - 1) * w + j], table_[i * w + j - 1]);
    std::size_t i = a.size(), j = b.size();
    while (i > 0 && j > 0) {
      if (a[i - 1] == b[j - 1]) {
        partner_[aOffset + --i] = bOffset + --j;
      } else if (table_[(i - 1) * w + j] >= table_[i * w + j - 1]) {
        --i;
      } else {
        --j;
      }
    }
  }

  std::vector<std::size_t>& partner_;
  // Scratch reused across calls.
  std::vector<std::uint8_t> reversedColumns_, reversedRows_;
  std::vector<std::uint16_t> table_;
};

}  // namespace

std::vector<std::size_t> LongestCommonSubsequence(std::span<const std::uint8_t> a,
                                                  std::span<const std::uint8_t> b) {
  std::vector<std::size_t> partner(a.size(), NoPartner);
  Solver(partner).Solve(a, 0, b, 0);
  return partner;
}

}  // namespace varnock
