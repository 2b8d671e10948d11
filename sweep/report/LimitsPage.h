#pragma once
// The page's parts about the limits: the closed-form curves drawn on a channel's chart,
// the caption that says which they are, and the section on the ideal detector and the
// assumptions behind them.

#include <string>
#include <vector>

#include "report/Chart.h"
#include "report/Model.h"

namespace varnock::sweep::report {

// The closed forms that hold on a channel, sampled finely from `snrMin` to `snrMax`.
std::vector<TChartReference> LimitCurves(const TChannelLimit& limit, double snrMin, double snrMax);

// A sentence or two for the chart's caption: which limit is drawn, or why none is.
std::string LimitCaption(const TReport& report, const TChannelLimit& limit);

// The caption's sentences for a channel along `axis`: no closed form, and the SNR and the
// ideal decoder's line where it was run.
std::string AxisCaption(const TReport& report, const TCurveAxis& axis);

// Appends the section on the ideal detector (nothing when no channel has a limit and the
// ideal decoder was not run).
void LimitsSection(const TReport& report, std::string& page);

}  // namespace varnock::sweep::report
