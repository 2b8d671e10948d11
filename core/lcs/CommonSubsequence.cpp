#include "lcs/CommonSubsequence.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <future>
#include <optional>
#include <stdexcept>
#include <vector>

#include "lcs/Lcs.h"
#include "lcs/ThreadPolicy.h"

// Hirschberg's divide and conquer: halve the longer sequence, find where an optimal
// path crosses the halfway row from a forward and a backward LCS row, and solve the two
// corners apart. Each subproblem knows its own LCS length L (from its parent's split),
// and with it how far an optimal path can stray from the diagonal: a path through
// diagonal d (column minus row) of a p x q grid needs |d| + |q - p - d| non-diagonal
// steps of the p + q - 2L it has, so d lies within [min(0, q - p) - t, max(0, q - p) + t]
// for t = min(p, q) - L. A close copy (few errors) thus needs a narrow band only, and
// the rows are fed to that band (after narrower guesses, which the known L verifies);
// a band nearly as wide as the row takes the full pass.

namespace varnock::lcs {
namespace {

// Subproblems with at most this many cells are solved by the full table; below it the
// table is cheaper than the set-up of two bit-parallel passes.
constexpr std::size_t kDirectCells = 1024;
// Slack of the first band a split tries, in codes on either side of the straight line.
constexpr std::int64_t kFirstSlack = 64;

using Codes = std::span<const std::uint8_t>;

// Codes are equal when their five bits are, as in the match table of the passes: the
// pairing must agree with the lengths those passes report.
bool Same(std::uint8_t x, std::uint8_t y) { return ((x ^ y) & 31u) == 0; }

std::size_t Zeros(std::uint64_t word) { return static_cast<std::size_t>(std::popcount(~word)); }

// A mask may stop short of the columns: a pass leaves the bits it never feeds at 1.
bool ZeroBit(const std::vector<std::uint64_t>& mask, std::size_t bit) {
  return bit / 64 < mask.size() && ((mask[bit / 64] >> (bit % 64)) & 1) == 0;
}

// Zero bits among bits [0, end) of a mask.
std::size_t ZerosBelow(const std::vector<std::uint64_t>& mask, std::size_t end) {
  end = std::min(end, mask.size() * 64);
  std::size_t zeros = 0;
  for (std::size_t w = 0; w < end / 64; ++w) zeros += Zeros(mask[w]);
  if (end % 64) zeros += Zeros(mask[end / 64] | (~std::uint64_t{0} << (end % 64)));
  return zeros;
}

struct SplitPoint {
  std::size_t cut;         // columns [0, cut) go with rows [0, mid)
  std::size_t lcsBefore;   // LCS of that corner
  std::size_t lcsAfter;    // LCS of the other
};

// Finds the pairs of one longest common subsequence of a and b, whose elements stand at
// aOffset and bOffset of the whole sequences.
class Solver {
 public:
  Solver(TPairSink& pairs, unsigned maxThreads) : pairs_(pairs), maxThreads_(maxThreads) {}

  // `lcs` is LCS(a, b), known beforehand.
  void Solve(Codes a, std::size_t aOffset, Codes b, std::size_t bOffset, std::size_t lcs) {
    // Equal ends pair up in some longest common subsequence; take them off first,
    // which settles a near-identical copy without any table.
    while (!a.empty() && !b.empty() && Same(a.front(), b.front())) {
      Pair(aOffset, bOffset);
      a = a.subspan(1), b = b.subspan(1), ++aOffset, ++bOffset, --lcs;
    }
    while (!a.empty() && !b.empty() && Same(a.back(), b.back())) {
      Pair(aOffset + a.size() - 1, bOffset + b.size() - 1);
      a = a.first(a.size() - 1), b = b.first(b.size() - 1), --lcs;
    }
    if (lcs == 0) return;
    // One side is wholly a subsequence of the other (only drops, or only inserts):
    // the first fit of each code in turn is an optimal pairing.
    if (lcs == a.size()) return Embed(a, aOffset, b, bOffset, false);
    if (lcs == b.size()) return Embed(b, bOffset, a, aOffset, true);
    if (a.size() * b.size() <= kDirectCells) return SolveDirect(a, aOffset, b, bOffset);
    if (a.size() >= b.size()) {
      const std::size_t mid = a.size() / 2;
      const SplitPoint s = Split(a, b, lcs);
      Solve(a.first(mid), aOffset, b.first(s.cut), bOffset, s.lcsBefore);
      Solve(a.subspan(mid), aOffset + mid, b.subspan(s.cut), bOffset + s.cut, s.lcsAfter);
    } else {
      const std::size_t mid = b.size() / 2;
      const SplitPoint s = Split(b, a, lcs);
      Solve(a.first(s.cut), aOffset, b.first(mid), bOffset, s.lcsBefore);
      Solve(a.subspan(s.cut), aOffset + s.cut, b.subspan(mid), bOffset + mid, s.lcsAfter);
    }
  }

 private:
  struct Band {
    std::int64_t lo, hi;  // diagonals (column minus row) fed
  };

  // Where an optimal path crosses from rows [0, mid) to rows [mid, ..): the cut j of
  // the columns maximising LCS(rows[0..mid), columns[0..j)) + LCS(rows[mid..), columns[j..)).
  // The first term is read off the forward row mask, the second off the mask of both
  // reversed tails (its bit q-1-t stands for column t).
  SplitPoint Split(Codes rows, Codes columns, std::size_t lcs) {
    const std::size_t p = rows.size(), q = columns.size(), mid = p / 2;
    const std::size_t words = (q + 63) / 64;
    const auto proven = static_cast<std::int64_t>(std::min(p, q) - lcs);
    const auto diff = static_cast<std::int64_t>(q) - static_cast<std::int64_t>(p);

    const std::vector<std::uint8_t> reversedColumns(columns.rbegin(), columns.rend());
    const std::vector<std::uint8_t> reversedRows(rows.rbegin(),
                                                 rows.rend() - static_cast<std::ptrdiff_t>(mid));
    const Codes head = rows.first(mid);

    // Slacks to try, narrowest first. The proven one always holds an optimal path, but
    // a real copy drifts far less from its straight line than errors would allow, so
    // narrower guesses come first, each four times the last; a guess that misses costs
    // a quarter of the next try at most. The full row is the last resort.
    for (std::int64_t slack = std::min<std::int64_t>(kFirstSlack, proven);; slack *= 4) {
      slack = std::min(slack, proven);
      const std::int64_t lo = std::min<std::int64_t>(0, diff) - slack;
      const std::int64_t hi = std::max<std::int64_t>(0, diff) + slack;
      const auto bandWords = static_cast<std::size_t>((hi - lo) / 64 + 2);
      const bool full = bandWords * 10 >= words * 7;  // as dear as the full row
      const SplitPoint best = TrySplit(head, reversedRows, columns, reversedColumns, mid,
                                       full ? std::optional<Band>{} : Band{lo, hi},
                                       p / 2 * std::min(words, bandWords));
      // Banded values are lower bounds of the true ones, so reaching lcs proves the
      // cut lies on an optimal path and the two values are exact.
      if (full || best.lcsBefore + best.lcsAfter == lcs) return best;
      if (slack == proven) break;  // should not happen; the full row decides
    }
    return TrySplit(head, reversedRows, columns, reversedColumns, mid, std::nullopt,
                    p / 2 * words);
  }

  // One forward and one backward pass, banded or full, and the best cut they show
  // among the columns the band lets the paths cross row mid at.
  SplitPoint TrySplit(Codes head, Codes reversedTail, Codes columns,
                             Codes reversedColumns, std::size_t mid,
                             const std::optional<Band>& band, std::size_t wordSteps) {
    const std::size_t q = columns.size();
    const auto pass = [&](Codes cols, Codes rws) {
      if (!band) return RowMask(cols, rws);
      // The band's last row reaches no further than its own index plus hi.
      const auto reach = static_cast<std::size_t>(static_cast<std::int64_t>(rws.size()) + band->hi);
      return BandedRowMask(cols.first(std::min(cols.size(), reach)), rws, band->lo, band->hi);
    };
    std::vector<std::uint64_t> forward, backward;
    // Side by side only when allowed; each pass then holds match masks of its own.
    if (maxThreads_ < 2 || !SecondThreadPays(TSharedWork::SplitPasses, wordSteps)) {
      forward = pass(columns, head);
      backward = pass(reversedColumns, reversedTail);
    } else {
      auto later = std::async(std::launch::async, [&] { return pass(reversedColumns, reversedTail); });
      forward = pass(columns, head);
      backward = later.get();
    }

    std::size_t from = 0, to = q;
    if (band) {
      const auto m = static_cast<std::int64_t>(mid), last = static_cast<std::int64_t>(q);
      from = static_cast<std::size_t>(std::clamp<std::int64_t>(m + band->lo, 0, last));
      to = static_cast<std::size_t>(std::clamp<std::int64_t>(m + band->hi, 0, last));
    }
    std::size_t before = ZerosBelow(forward, from);
    std::size_t after = ZerosBelow(backward, q - from);
    SplitPoint best{from, before, after};
    for (std::size_t j = from; j < to; ++j) {
      before += ZeroBit(forward, j);
      after -= ZeroBit(backward, q - 1 - j);
      if (before + after > best.lcsBefore + best.lcsAfter) best = {j + 1, before, after};
    }
    return best;
  }

  // `inner` is a subsequence of `outer`: pair each code with its first fit.
  void Embed(Codes inner, std::size_t innerOffset, Codes outer, std::size_t outerOffset,
             bool innerIsB) {
    std::size_t k = 0;
    for (std::size_t i = 0; i < inner.size(); ++i, ++k) {
      while (k < outer.size() && !Same(outer[k], inner[i])) ++k;
      if (k == outer.size()) throw std::logic_error("Common subsequence: length out of step");
      if (innerIsB) {
        Pair(outerOffset + k, innerOffset + i);
      } else {
        Pair(innerOffset + i, outerOffset + k);
      }
    }
  }

  // The full LCS table and a walk back from its far corner.
  void SolveDirect(Codes a, std::size_t aOffset, Codes b, std::size_t bOffset) {
    const std::size_t w = b.size() + 1;
    table_.assign((a.size() + 1) * w, 0);
    for (std::size_t i = 1; i <= a.size(); ++i)
      for (std::size_t j = 1; j <= b.size(); ++j)
        table_[i * w + j] = Same(a[i - 1], b[j - 1])
                                ? static_cast<std::uint16_t>(table_[(i - 1) * w + j - 1] + 1)
                                : std::max(table_[(i - 1) * w + j], table_[i * w + j - 1]);
    std::size_t i = a.size(), j = b.size();
    while (i > 0 && j > 0) {
      if (Same(a[i - 1], b[j - 1])) {
        Pair(aOffset + --i, bOffset + --j);
      } else if (table_[(i - 1) * w + j] >= table_[i * w + j - 1]) {
        --i;
      } else {
        --j;
      }
    }
  }

  void Pair(std::size_t i, std::size_t j) { pairs_.Pair(i, j); }

  TPairSink& pairs_;
  unsigned maxThreads_;
  std::vector<std::uint16_t> table_;  // scratch of SolveDirect
};

}  // namespace

void FindCommonSubsequence(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b,
                           TPairSink& pairs, unsigned maxThreads) {
  TOptions options;
  options.maxThreads = maxThreads;
  Solver(pairs, maxThreads).Solve(a, 0, b, 0, Length(b, a, options));
}

}  // namespace varnock::lcs
