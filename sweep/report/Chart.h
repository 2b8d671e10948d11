#pragma once
// The CER-against-SNR chart of one channel, as inline SVG for the report page.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "varnock/AlignmentFigures.h"

namespace varnock::sweep::report {

struct TChartPoint {
  std::optional<double> snrDb;  // nothing for the clean recordings
  double cer = 0;
  TInterval cer95;
  std::string tip;  // shown when the pointer rests on the marker (plain text)
};

struct TChartSeries {
  std::string name;
  std::vector<TChartPoint> points;  // increasing SNR, the clean point last
};

// A curve drawn thin, without markers or bars: a closed-form limit, named at its end as
// the series are. Drawn down to the chart's lowest decade.
struct TChartReference {
  std::string name;
  std::vector<std::pair<double, double>> points;  // (SNR, value), increasing SNR
  std::string dash;                               // SVG dash pattern; empty: solid
};

struct TChartOptions {
  std::string valueLabel = "CER";  // the vertical axis
  bool levelLine = true;           // mark CER 1 %
  bool bars = true;                // the points' interval bars
  double plotHeight = 400;
  std::vector<TChartReference> references;
  // A second scale over the plot, Eb/N0 = SNR + this, titled `ebN0Label`.
  std::optional<double> ebN0MinusSnrDb;
  std::string ebN0Label;
};

// CER on a log axis against SNR, one line per series with its interval bars, the 1 % level
// marked. Each series has its own marker (filled and open in turn) and dash pattern
// as well as its colour, and its name at the line's end, so it reads without colour.
// A CER of 0, which a log axis cannot hold, sits on a row of its own under the lowest
// decade; clean recordings sit in a column of their own right of the highest SNR.
// `snrLabel` titles the horizontal axis. Names are escaped here. Empty without points.
std::string CerChartSvg(std::string_view title, std::string_view snrLabel, const std::vector<TChartSeries>& series);

// The same with closed-form limits beside the series, an Eb/N0 scale over the plot, or
// another quantity on the log axis (values above 1 raise its top decade).
std::string ChartSvg(std::string_view title, std::string_view snrLabel, const std::vector<TChartSeries>& series,
                     const TChartOptions& options);

}  // namespace varnock::sweep::report
