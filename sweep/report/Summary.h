#pragma once
// A scored sweep as the outputs show it: the printouts, each decoder's CER-against-SNR
// curve per channel with its 1 % and 5 % crossings, and the paired comparison of two
// decoders. Built once; the terminal, CSV, JSON and HTML outputs only write it out.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "report/Printouts.h"
#include "report/Statistics.h"
#include "folder/Manifest.h"

namespace varnock::sweep::report {

// The CER levels whose crossings are reported.
inline constexpr double kCrossingLevels[] = {0.01, 0.05};

// The printouts of one decoder on one channel at one SNR (or clean), pooled.
struct TPoint {
  std::optional<double> snrDb;  // nothing for the clean recordings
  std::size_t recordings = 0;   // printouts scored
  std::size_t notScored = 0;    // failed, missing or unreadable: left out
  TPooled pooled;
};

struct TCurve {
  std::size_t decoder = 0;
  std::string channel;
  std::vector<TPoint> points;  // increasing SNR, the clean point last
  TCrossing crossings[std::size(kCrossingLevels)];
};

// Decoder A against B at one channel and SNR, over the recordings both printed.
struct TComparisonRow {
  std::string channel;
  std::optional<double> snrDb;
  TPairedResult result;
};

struct TComparison {
  std::size_t a = 0, b = 0;  // decoder indices
  TBootstrapSettings bootstrap;
  std::vector<TComparisonRow> rows;  // by channel, then as the curves
};

struct TReport {
  std::filesystem::path dir;
  std::vector<TRecording> recordings;
  std::vector<std::string> decoders;
  std::vector<std::string> channels;  // in the manifest's order
  std::vector<TPrintout> printouts;   // decoder by decoder, in the manifest's order
  std::vector<TCurve> curves;         // decoder by decoder, channel by channel
  std::optional<TComparison> comparison;  // with two decoders or more
  std::optional<double> snrBandwidthHz;   // when every recording gives the same
};

// Builds the curves and the comparison of decoders `compare` (indices), or of the first
// two when nothing is given and there are two or more.
void Summarise(TReport& report, std::optional<std::pair<std::size_t, std::size_t>> compare);

// Not-scored printouts, all decoders together.
std::size_t NotScored(const TReport& report);

}  // namespace varnock::sweep::report
