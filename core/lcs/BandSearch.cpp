#include "lcs/BandSearch.h"

#include <algorithm>

// Why a band can prove the LCS. With n columns and m rows, a path through the DP grid
// from (0, 0) to (m, n) that keeps L matches takes n + m - 2L non-diagonal steps, so one
// that passes a cell on diagonal d = row - column takes at least |d| + |m - n - d| of
// them: it misses at least K' = max(0, n - m) + s + 1 columns (K' = n - L) when d lies
// outside [min(0, m - n) - s, max(0, m - n) + s]. A pass that feeds each row only to the
// words that hold that band (the kernels' windows, see Kernels.h) gives a lower bound L_s
// of the LCS that is at least the best in-band path. If K_s = n - L_s <= max(0, n - m) + s,
// every optimal path (K <= K_s) lies in the band, so L_s is the LCS. Otherwise L_s still
// bounds the LCS from below, and a band with s = K_s - max(0, n - m) is sure to hold it.
//
// The bands tried. The first is narrow, whatever the length: a pass feeds each row
// about (|m - n| + 2s) / 64 words, so a close copy must not pay for a slack that grows
// with the length (that made the count quadratic). A pass whose count of unmatched rows
// shows, after its first rows, that it must fail (or, projected to all rows, very likely
// will) stops early and its projection sets the next slack; one that ends without the
// proof gives a slack sure to hold the answer. Where the next band would be as dear as
// the full pass, fourfold rungs up to a 64th of the length come first (a path that strays
// further from the straight line takes the full pass, as random text does). So the slacks
// follow the differences (K and the drift from the straight line), not the length,
// random texts lose only the rungs' first rows before the full pass, and the result is
// the proven one in every case. None of the constants below changes a result, only the
// time; they were tuned with varnock_bench on its `realistic` inputs (2 % garbled, 1 %
// dropped, 3 % inserted codes), on random ones and on long near copies (NearCopy).

namespace varnock::lcs {
namespace {

// Vectors narrower than this many words go straight to the full pass: a band could not
// save enough of so few words to pay for a failed guess.
constexpr std::size_t kMinBandWords = 16;

// The first band's slack, in codes either side of the straight line: a constant, as the
// work must grow with the differences and not with the length. A close copy is proven by
// it at once; for one with more differences it is a cheap probe whose pass stops early
// and projects what the next band needs.
constexpr std::int64_t kFirstSlack = 256;

// A band whose rows feed 70 % of the words or more costs as much as the full pass.
constexpr std::size_t kBandTooWideNumerator = 7, kBandTooWideDenominator = 10;

// Rungs between a failed band and the full pass go up to this share of the length.
constexpr std::int64_t kRungsUpToDivisor = 64;

// A pass may stop early only after this many rows, or 1/32 of them.
constexpr std::uint64_t kAbortMinRows = 2048;
constexpr std::uint64_t kAbortMinRowsDivisor = 32;

// After an early stop the next slack is the projected final deficit with an eighth more
// and 64 codes of margin, and at least twice the last slack, so a run of failed guesses
// costs a geometric series: at most about twice the last pass.
constexpr double kGuessMargin = 1.125;
constexpr double kGuessExtra = 64;

}  // namespace

std::optional<std::uint64_t> SearchBands(KernelFn run, TLazyMatchTable& table,
                                         std::size_t columns, std::span<const std::uint8_t> rows,
                                         const TOptions& options, const TPassSettings& settings,
                                         TReport& report) {
  const std::size_t words = WordsOf(columns);
  if (!options.band || (words < kMinBandWords && !options.firstBandSlack)) return std::nullopt;
  const auto n = static_cast<std::int64_t>(columns);
  const auto m = static_cast<std::int64_t>(rows.size());
  const std::int64_t diff = m - n;
  const std::int64_t missedAtLeast = std::max<std::int64_t>(0, n - m);

  std::int64_t slack = options.firstBandSlack ? static_cast<std::int64_t>(options.firstBandSlack)
                                              : kFirstSlack;
  const auto bandOf = [&](std::int64_t s) {
    return TBand{true, std::min<std::int64_t>(0, diff) - s, std::max<std::int64_t>(0, diff) + s};
  };
  const auto tooWide = [&](std::int64_t s) {
    return !options.firstBandSlack &&
           BandWords(bandOf(s), words) * kBandTooWideDenominator >= words * kBandTooWideNumerator;
  };
  bool sure = false;     // the band is proven to hold the answer
  std::int64_t tried = 0;  // the last pass's slack
  for (;;) {
    if (tooWide(slack)) {
      // Random texts come here, but so does a printout whose path strays from the
      // straight line for long (extra codes early, dropped ones late), which fails narrow
      // bands as random text does: climb to the full pass by fourfold rungs up to a share
      // of the length, each of which stops after its first rows if it fails.
      const std::int64_t top = n / kRungsUpToDivisor;
      if (tried == 0 || tried >= top || tooWide(std::min(4 * tried, top))) return std::nullopt;
      slack = std::min(4 * tried, top);
      sure = false;
    }
    const TBand band = bandOf(slack);
    if (band.hi - band.lo >= n + m + 2) return std::nullopt;  // holds every path: no band needed
    tried = slack;
    ++report.bandAttempts;
    TAbort abort;
    abort.allowed = !sure;
    abort.deficit = static_cast<std::uint64_t>(std::max<std::int64_t>(diff, 0) + slack);
    abort.minRows = std::max<std::uint64_t>(kAbortMinRows, rows.size() / kAbortMinRowsDivisor);
    const TPassResult r = RunPass(run, table.Get(), rows, band, abort, settings);
    report.wordSteps += r.wordSteps;
    report.threads = r.threads;
    if (!r.aborted) {
      const std::int64_t missed = n - static_cast<std::int64_t>(r.lcs);
      if (missed <= slack + missedAtLeast) {
        report.banded = true;
        return r.lcs;
      }
      slack = missed - missedAtLeast;  // sure to hold the answer
      sure = true;
      continue;
    }
    // The projected unmatched rows at the end are m - LCS = m - n + K.
    const double guess = (r.projectedDeficit - static_cast<double>(std::max<std::int64_t>(diff, 0))) *
                             kGuessMargin +
                         kGuessExtra;
    slack = std::max<std::int64_t>(2 * slack, static_cast<std::int64_t>(std::min(guess, 9e18)));
  }
}

}  // namespace varnock::lcs
