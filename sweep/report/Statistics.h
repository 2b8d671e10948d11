#pragma once
// The sweep report's statistics, apart from files and formats: CER points pooled over
// recordings with their Wilson intervals, the SNR where a curve falls through a given CER,
// and the paired bootstrap comparison of two decoders over the same recordings.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "varnock/AlignmentFigures.h"

namespace varnock::sweep::report {

// Errors among characters sent, of one printout or summed over several.
struct TCounts {
  std::size_t chars = 0;
  std::int64_t errors = 0;

  double Cer() const { return chars == 0 ? 0.0 : static_cast<double>(errors) / static_cast<double>(chars); }
  TCounts& operator+=(const TCounts& other) {
    chars += other.chars;
    errors += other.errors;
    return *this;
  }
};

// The recordings of one point pooled: errors and characters summed, and the 95 % Wilson
// interval of the pooled CER. Pooling treats characters as independent trials; errors
// come in bursts, so the interval is narrower than the spread between recordings.
struct TPooled {
  TCounts counts;
  TInterval cer95;
};
TPooled Pool(std::span<const TCounts> recordings);

// One point of a CER-against-SNR curve.
struct TCurvePoint {
  double snrDb = 0;
  TCounts counts;
};

// Where a curve falls to `threshold`.
struct TCrossing {
  enum class TKind {
    Crossed,     // between two measured SNRs, at snrDb
    NotReached,  // still above at the highest SNR
    Everywhere,  // at or below at every SNR, the lowest included
    NoData,      // no point measured
  };
  TKind kind = TKind::NotReached;
  double snrDb = 0;  // for Crossed
};

// The SNR above which the curve stays at or below `threshold` (0 < threshold < 1):
// between the highest SNR whose CER is above it and the next SNR, interpolated linearly
// in log10(CER) against SNR. A CER of 0 has no logarithm; it is taken as half an error
// over that point's characters. `points` are in increasing SNR.
TCrossing FindCrossing(std::span<const TCurvePoint> points, double threshold);

// Two decoders' errors on one recording (the same characters sent to both), and the
// characters each printed that stand for no sent one.
struct TPair {
  std::size_t chars = 0;
  std::int64_t errorsA = 0;
  std::int64_t errorsB = 0;
  std::int64_t extraA = 0;
  std::int64_t extraB = 0;
};

// How the bootstrap draws. The generator is the sweep's xoshiro256** (sweep/common/Random.h),
// started afresh at `seed` for every comparison, so a report is the same on every run
// and machine and a point's result does not depend on the other points.
struct TBootstrapSettings {
  unsigned resamples = 10000;
  std::uint64_t seed = 1;
};

// A decoder is better when its CER is lower and it stays lower with every extra
// printed character counted as an error too (CER + extra per sent character): both
// intervals of the difference wholly on its side of 0. A lower CER alone, bought by
// printing more, is not "better": it is the mixed verdict. Extra characters still cost
// nothing in the count itself.
enum class TVerdict {
  ABetter,                // both intervals below 0
  BBetter,                // both above 0
  CannotTell,             // the CER interval holds 0, or there is only one recording
  AFewerErrorsMoreExtra,  // A's CER lower, but not once its extra characters count
  BFewerErrorsMoreExtra,
};

struct TPairedResult {
  std::size_t recordings = 0;
  double cerA = 0;        // pooled over the recordings
  double cerB = 0;
  double difference = 0;  // cerA - cerB
  double extraA = 0;      // extra printed characters per sent character, pooled
  double extraB = 0;
  double withExtraDifference = 0;  // (cerA + extraA) - (cerB + extraB)
  // Percentile interval of the difference over resamples of the recordings (drawn with
  // replacement, as many as there are): the 2.5th and 97.5th percentiles, i.e. with
  // 10000 resamples the 250th and the 9751st of the sorted values. Nothing with fewer
  // than two recordings, where resampling cannot show any spread.
  std::optional<TInterval> interval;
  std::optional<TInterval> withExtraInterval;  // the same for withExtraDifference, same resamples
  TVerdict verdict = TVerdict::CannotTell;
};

// The paired comparison of A and B over the same recordings.
TPairedResult ComparePaired(std::span<const TPair> recordings, const TBootstrapSettings& settings = {});

}  // namespace varnock::sweep::report
