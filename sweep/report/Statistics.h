#pragma once
// The sweep report's statistics, apart from files and formats: CER points pooled over
// recordings with their Wilson intervals, the SNR where a curve falls through a given CER,
// the matches a printout would make by chance, and the paired bootstrap comparison of two
// decoders over the same recordings.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "varnock/AlignmentFigures.h"
#include "varnock/BaudotTable.h"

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

// One point of a curve: its x (the SNR, or the value of another number of the channel
// swept instead) and its errors.
struct TCurvePoint {
  double x = 0;
  TCounts counts;
};

// How a curve's CER goes as its x grows: along the SNR it falls; along another axis it
// may rise (an interferer's level) or fall (a filter's width).
enum class TDirection { Falling, Rising };

// Where a curve reaches `threshold`, on the easy side of which it stays.
struct TCrossing {
  enum class TKind {
    Crossed,     // between two measured points, at x
    NotReached,  // still above at the easiest point (the highest SNR)
    Everywhere,  // at or below at every point, the hardest included
    NoData,      // no point measured
  };
  TKind kind = TKind::NotReached;
  double x = 0;  // for Crossed
};

// The x beyond which (towards the easy end) the curve stays at or below `threshold`
// (0 < threshold < 1): between the hardest point whose CER is above it and its
// neighbour on the easy side, interpolated linearly in log10(CER) against x. A CER of 0
// has no logarithm; it is taken as half an error over that point's characters. `points`
// are in increasing x; `direction` says which end is easy (Falling: the highest x).
TCrossing FindCrossing(std::span<const TCurvePoint> points, double threshold,
                       TDirection direction = TDirection::Falling);

// How many sent characters a printout would match by chance: what shuffles of its own
// codes match (sent size minus the count), their mean plus `deviations` standard deviations
// (of the sample). A shuffle puts the codes in the order of keys from xoshiro256**, the
// j-th occurrence of a code taking the j-th key of a stream of that code and shuffle
// (started from `seed`, the same for every printout): a shuffle depends on how many of each
// code were printed, not on their order, and printouts that differ by d characters have
// shuffles that differ by d, whose matches differ by d at most. A printer of random
// letters, of any frequencies and at any rate, prints in an order that owes the text
// nothing, any order as likely as a shuffle: it matches about as many as the shuffles'
// mean, and more than two standard deviations above it on about one recording in twenty.
struct TChanceSettings {
  unsigned shuffles = 20;
  double deviations = 2;
  std::uint64_t seed = 1;
};
double ChanceMatches(const TByteArray& sent, const TByteArray& printed, const TChanceSettings& settings = {});

// Two decoders' errors on one recording (the same characters sent to both), the
// characters each printed that stand for no sent one, and the matches each printout
// would make by chance (ChanceMatches).
struct TPair {
  std::size_t chars = 0;
  std::int64_t errorsA = 0;
  std::int64_t errorsB = 0;
  std::int64_t extraA = 0;
  std::int64_t extraB = 0;
  double chanceA = 0;
  double chanceB = 0;
};

// How the bootstrap draws. The generator is the sweep's xoshiro256** (sweep/common/Random.h),
// started afresh at `seed` for every comparison, so a report is the same on every run
// and machine and a point's result does not depend on the other points.
struct TBootstrapSettings {
  unsigned resamples = 10000;
  std::uint64_t seed = 1;
};

// A decoder is better when its CER is lower and it stays lower with every extra
// printed character counted as an error too (CER + extra per sent character), and with
// every match that chance would give its printout counted as an error too (CER + chance
// matches per sent character: only what it matches beyond chance counts): all three
// intervals of the difference wholly on its side of 0. A lower CER alone, bought by
// printing more or by letters that line up by chance, is not "better": it is one of the
// mixed verdicts. The count itself is unchanged.
enum class TVerdict {
  ABetter,                // all three intervals below 0
  BBetter,                // all three above 0
  CannotTell,             // the CER interval holds 0, or there is only one recording
  AFewerErrorsMoreExtra,  // A's CER lower, but not once its extra characters count
  BFewerErrorsMoreExtra,
  AFewerErrorsNotBeyondChance,  // A's CER lower, with extra too, but not beyond chance
  BFewerErrorsNotBeyondChance,
};

struct TPairedResult {
  std::size_t recordings = 0;
  double cerA = 0;        // pooled over the recordings
  double cerB = 0;
  double difference = 0;  // cerA - cerB
  double extraA = 0;      // extra printed characters per sent character, pooled
  double extraB = 0;
  double withExtraDifference = 0;  // (cerA + extraA) - (cerB + extraB)
  double chanceA = 0;              // chance matches per sent character, pooled
  double chanceB = 0;
  double withChanceDifference = 0;  // (cerA + chanceA) - (cerB + chanceB)
  // Percentile interval of the difference over resamples of the recordings (drawn with
  // replacement, as many as there are): the 2.5th and 97.5th percentiles, i.e. with
  // 10000 resamples the 250th and the 9751st of the sorted values. Nothing with fewer
  // than two recordings, where resampling cannot show any spread.
  std::optional<TInterval> interval;
  std::optional<TInterval> withExtraInterval;  // the same for withExtraDifference, same resamples
  std::optional<TInterval> withChanceInterval;  // and for withChanceDifference
  TVerdict verdict = TVerdict::CannotTell;
};

// The paired comparison of A and B over the same recordings.
TPairedResult ComparePaired(std::span<const TPair> recordings, const TBootstrapSettings& settings = {});

}  // namespace varnock::sweep::report
