#include "lcs/StripedPass.h"

#include <algorithm>
#include <thread>

#include "lcs/MatchTable.h"
#include "lcs/Threads.h"

namespace varnock::lcs {
namespace {

// One tile: its words of the vector, striped on their own.
struct TTile {
  std::size_t first, count;  // words of the plain vector
  std::size_t stripeWords;   // words per stripe
  std::size_t match, v;      // offsets of its masks and vector words
};

}  // namespace

// Long vectors are cut into tiles of about kTileWords words, each striped on its own
// and fed all rows before the next one (carries pass between tiles through a byte per
// row), so that a tile's masks stay in the L2 cache.
std::uint64_t RunStriped(StripedFn run, std::span<const std::uint8_t> columns,
                         std::span<const std::uint8_t> rows, std::uint64_t& wordSteps,
                         std::vector<std::uint64_t>* mask, bool twoThreads) {
  const std::size_t words = WordsOf(columns.size());
  const std::size_t tiles = std::max<std::size_t>(1, words / kTileWords);
  std::vector<TTile> tile(tiles);
  std::size_t matchWords = 0, vWords = 0;
  for (std::size_t t = 0; t < tiles; ++t) {
    TTile& x = tile[t];
    x.first = words * t / tiles;
    x.count = words * (t + 1) / tiles - x.first;
    x.stripeWords = (x.count + kStripes - 1) / kStripes;
    x.match = matchWords;
    x.v = vWords;
    matchWords += kAlphabet * kStripes * x.stripeWords;
    vWords += kStripes * x.stripeWords;
  }
  // Word w of the plain vector, as its tile and its position in that tile's layout:
  // word k * stripeWords + i of a tile is held at i * kStripes + k.
  auto where = [&](std::size_t w, std::size_t& t) {
    t = std::min(tiles - 1, w * tiles / words);
    while (w < tile[t].first) --t;
    while (w >= tile[t].first + tile[t].count) ++t;
    const std::size_t r = w - tile[t].first;
    return (r % tile[t].stripeWords) * kStripes + r / tile[t].stripeWords;
  };
  TAlignedWords match(matchWords, 0), v(vWords, ~std::uint64_t{0});
  for (const TTile& x : tile) {
    const std::size_t span = kStripes * x.stripeWords;
    FillMatchMasks(columns, x.first, x.first + x.count, match.data(), [&](std::size_t w) {
      const std::size_t r = w - x.first;
      return TWordPlace{x.match + (r % x.stripeWords) * kStripes + r / x.stripeWords, span};
    });
  }
  auto args = [&](std::size_t i, std::uint8_t* in, std::uint8_t* out) {
    return StripedArgs{match.data() + tile[i].match, tile[i].stripeWords, v.data() + tile[i].v,
                       rows.data(), 0, rows.size(), i > 0 ? in : nullptr,
                       i + 1 < tiles ? out : nullptr};
  };
  std::uint64_t lcs = 0;
  if (!twoThreads || tiles < 2) {
    std::vector<std::uint8_t> carries(tiles > 1 ? rows.size() : 0);
    for (std::size_t i = 0; i < tiles; ++i) {
      const KernelResult r = run(args(i, carries.data(), carries.data()));
      wordSteps += r.wordSteps;
      lcs = r.carries;  // the last tile's carries are the LCS rises
    }
  } else {
    // Two threads, even tiles on a helper and odd ones on the caller's thread, each tile
    // a chunk of rows behind the one below it. Tile i reads the carries of tile i - 1
    // from buffer (i - 1) % 2 and writes its own to buffer i % 2; it writes a row only
    // after tile i - 1 is past it, and so after tile i - 1 has read that row there too.
    const std::size_t m = rows.size();
    const std::size_t chunk =
        std::clamp<std::size_t>((std::size_t{1} << 16) / (words / tiles), 8, 512);
    std::vector<std::uint8_t> buffers(2 * m);
    std::vector<TProgress> done(tiles);
    std::uint64_t steps[2] = {0, 0}, last[2] = {0, 0};
    auto work = [&](std::size_t parity) {
      for (std::size_t i = parity; i < tiles; i += 2) {
        StripedArgs a =
            args(i, buffers.data() + ((i + 1) % 2) * m, buffers.data() + (i % 2) * m);
        for (std::size_t begin = 0; begin < m; begin += chunk) {
          a.rowBegin = begin;
          a.rowEnd = std::min(m, begin + chunk);
          if (i > 0) done[i - 1].WaitFor(a.rowEnd);
          const KernelResult r = run(a);
          steps[parity] += r.wordSteps;
          if (i + 1 == tiles) last[parity] += r.carries;
          done[i].Publish(a.rowEnd);
        }
      }
    };
    std::thread helper(work, 0);
    work(1);
    helper.join();
    wordSteps += steps[0] + steps[1];
    lcs = last[0] + last[1];
  }
  if (mask) {
    mask->resize(words);
    std::size_t t = 0;
    for (std::size_t w = 0; w < words; ++w) {
      const std::size_t pos = where(w, t);
      (*mask)[w] = v.data()[tile[t].v + pos];
    }
  }
  return lcs;
}

}  // namespace varnock::lcs
