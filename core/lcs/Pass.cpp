#include "lcs/Pass.h"

#include <algorithm>
#include <thread>
#include <utility>
#include <vector>

#include "lcs/ThreadPolicy.h"
#include "lcs/Threads.h"

namespace varnock::lcs {
namespace {

// Rows per kernel call. One thread: between abort checks, about 2^17 word steps (a
// few hundred microseconds). Two threads: the pipeline's hand-over unit, about 2^16
// word steps, small enough that the upper thread starts soon after the lower one.
constexpr std::size_t kOneThreadChunkSteps = std::size_t{1} << 17;
constexpr std::size_t kTwoThreadChunkSteps = std::size_t{1} << 16;

// Whether a banded pass should give up, from its deficit (rows fed minus carries) at the
// checks between its chunks of rows. The deficit never falls, so past abort.deficit the
// pass must fail; projected to all rows, it likely will when it exceeds abort.deficit by a
// quarter. Neither is decided before abort.minRows rows. The projection goes on at the
// lower of two rates, the pass's so far and the one since a mark a quarter to half of the
// rows back, so that a burst of errors early on is not taken for the rate of the whole
// text (the next band, guessed from the projection, would be far too wide).
class TDeficitWatch {
 public:
  TDeficitWatch(const TAbort& abort, std::uint64_t rows) : abort_(abort), rows_(rows) {}

  bool ShouldStop(std::uint64_t rowsDone, std::uint64_t carries) {
    if (!abort_.allowed || rowsDone == 0) return false;
    const TPoint now{rowsDone, rowsDone - carries};
    if (next_.rows <= rowsDone / 2) mark_ = std::exchange(next_, now);
    if (rowsDone < abort_.minRows) return false;
    const auto rate = [&](const TPoint& from) {
      return static_cast<double>(now.deficit - from.deficit) / static_cast<double>(now.rows - from.rows);
    };
    projected_ = static_cast<double>(now.deficit) +
                 std::min(rate(TPoint{}), rate(mark_)) * static_cast<double>(rows_ - rowsDone);
    return now.deficit > abort_.deficit || projected_ > 1.25 * static_cast<double>(abort_.deficit);
  }

  double projected() const { return projected_; }

 private:
  struct TPoint {
    std::uint64_t rows = 0, deficit = 0;
  };
  const TAbort& abort_;
  std::uint64_t rows_;
  TPoint mark_, next_;  // next_ becomes the mark once the pass has fed twice its rows
  double projected_ = 0;
};

KernelArgs BandArgs(TMatchTable& table, std::span<const std::uint8_t> rows, const TBand& band) {
  KernelArgs a = table.Args(rows);
  a.banded = band.on;
  a.bandLo = band.lo;
  a.bandHi = band.hi;
  return a;
}

TPassResult RunOneThread(KernelFn run, TMatchTable& table, std::span<const std::uint8_t> rows,
                         const TBand& band, const TAbort& abort) {
  TPassResult result;
  KernelArgs a = BandArgs(table, rows, band);
  const std::size_t perRow = std::max<std::size_t>(BandWords(band, table.words()), 1);
  // At least four checks before the pass may stop, so that the watch has its mark.
  const std::size_t chunk =
      abort.allowed ? std::min(std::clamp<std::size_t>(kOneThreadChunkSteps / perRow, 64, 4096),
                               std::max<std::size_t>(abort.minRows / 4, 64))
                    : rows.size();
  TDeficitWatch watch(abort, rows.size());
  for (std::size_t begin = 0; begin < rows.size(); begin += chunk) {
    a.rowBegin = begin;
    a.rowEnd = std::min(rows.size(), begin + chunk);
    const KernelResult r = run(a);
    result.lcs += r.carries;
    result.wordSteps += r.wordSteps;
    if (a.rowEnd < rows.size() && watch.ShouldStop(a.rowEnd, result.lcs)) {
      result.aborted = true;
      result.projectedDeficit = watch.projected();
      break;
    }
  }
  return result;
}

// Two threads: words [0, split) on a helper thread, [split, words) on the caller's,
// one chunk of rows behind and fed by the carries the helper leaves per row (the
// Allison-Dix carry is exactly what crosses the split). In a band the split is chosen
// anew every `epochRows` rows, at the middle of the window; the lower thread starts an
// epoch only when the upper one has finished the one before, so words change hands
// only while neither uses them.
TPassResult RunTwoThreads(KernelFn run, TMatchTable& table, std::span<const std::uint8_t> rows,
                          const TBand& band, const TAbort& abort, std::size_t epochRows) {
  const std::size_t m = rows.size();
  const std::size_t perRow = std::max<std::size_t>(BandWords(band, table.words()), 2);
  const std::size_t chunk = std::clamp<std::size_t>(kTwoThreadChunkSteps / perRow, 4, 256);
  if (!band.on) epochRows = m;
  epochRows = std::max(epochRows, chunk);

  auto splitFor = [&](std::size_t epochBegin) {
    if (!band.on) return (table.words() / 2) & ~(kBlockWords - 1);
    const std::size_t j = std::min(m - 1, epochBegin + epochRows / 2);
    const std::int64_t last = static_cast<std::int64_t>(table.columns()) - 1;
    const std::int64_t lo = std::clamp<std::int64_t>(static_cast<std::int64_t>(j) - band.hi, 0, last);
    const std::int64_t hi = std::clamp<std::int64_t>(static_cast<std::int64_t>(j) - band.lo, 0, last);
    return (static_cast<std::size_t>((lo + hi) / 2) / 64) & ~(kBlockWords - 1);
  };

  std::vector<std::uint8_t> carries(m);
  TProgress lowerDone, upperDone;
  std::uint64_t lowerSteps = 0;

  std::thread lower([&] {
    KernelArgs a = BandArgs(table, rows, band);
    a.carryOut = carries.data();
    for (std::size_t epoch = 0; epoch < m; epoch += epochRows) {
      if (band.on && !upperDone.WaitFor(epoch)) return;
      a.wordMax = splitFor(epoch);
      const std::size_t epochEnd = std::min(m, epoch + epochRows);
      for (std::size_t begin = epoch; begin < epochEnd; begin += chunk) {
        if (lowerDone.stopped()) return;
        a.rowBegin = begin;
        a.rowEnd = std::min(epochEnd, begin + chunk);
        lowerSteps += run(a).wordSteps;
        lowerDone.Publish(a.rowEnd);
      }
    }
  });

  TPassResult result;
  result.threads = 2;
  TDeficitWatch watch(abort, m);
  KernelArgs a = BandArgs(table, rows, band);
  a.carryIn = carries.data();
  for (std::size_t epoch = 0; epoch < m && !result.aborted; epoch += epochRows) {
    a.wordMin = splitFor(epoch);
    const std::size_t epochEnd = std::min(m, epoch + epochRows);
    for (std::size_t begin = epoch; begin < epochEnd; begin += chunk) {
      a.rowBegin = begin;
      a.rowEnd = std::min(epochEnd, begin + chunk);
      lowerDone.WaitFor(a.rowEnd);
      const KernelResult r = run(a);
      result.lcs += r.carries;
      result.wordSteps += r.wordSteps;
      upperDone.Publish(a.rowEnd);
      if (a.rowEnd < m && watch.ShouldStop(a.rowEnd, result.lcs)) {
        result.aborted = true;
        result.projectedDeficit = watch.projected();
        upperDone.Stop();
        lowerDone.Stop();
        break;
      }
    }
  }
  lower.join();
  result.wordSteps += lowerSteps;
  return result;
}

}  // namespace

std::size_t BandWords(const TBand& band, std::size_t words) {
  if (!band.on) return words;
  const auto bits = static_cast<std::uint64_t>(band.hi - band.lo);
  return static_cast<std::size_t>(std::min<std::uint64_t>(words, bits / 64 + 2 + kBlockWords));
}

TPassResult RunPass(KernelFn run, TMatchTable& table, std::span<const std::uint8_t> rows,
                    const TBand& band, const TAbort& abort, const TPassSettings& settings) {
  table.Reset();
  const std::size_t perRow = BandWords(band, table.words());
  const std::uint64_t work = static_cast<std::uint64_t>(perRow) * rows.size();
  // A split needs a few blocks of words on either side to be worth a thread.
  const TSharedWork kind = band.on ? TSharedWork::BandedPass : TSharedWork::FullPass;
  if (settings.maxThreads >= 2 && SecondThreadPays(kind, work, settings.testMinWork) &&
      perRow >= 4 * kBlockWords && rows.size() >= 2)
    return RunTwoThreads(run, table, rows, band, abort, settings.epochRows);
  return RunOneThread(run, table, rows, band, abort);
}

}  // namespace varnock::lcs
