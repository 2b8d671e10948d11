#pragma once
// The report's limits and what it measures against them: the closed form that holds on
// each channel, each decoder's distance from the ideal detector, and what decoders print
// on noise alone. Parts of Summarise (Summary.h), apart for their size.

#include <string>
#include <vector>

#include "report/Model.h"

namespace varnock::sweep::report {

// What the recordings of `channel` share that the limits need, and the closed form that
// holds there (none unless the bit rate and the SNR's bandwidth are the same throughout).
TChannelLimit MakeLimit(const TReport& report, const std::string& channel);

// Where `crossing` lies from `reference` (an SNR, or a value on the curve's axis), as far
// as the curve's measured points tell; signed by the curve's direction (TDistance).
TDistance DistanceFrom(const TCrossing& crossing, const TCurve& curve, double reference);

// Fills every curve's distances from the closed form (report.limits) and from the ideal
// decoder's curve on the same channel (report.idealDecoder).
void SetDistances(TReport& report);

// Per decoder, what it printed on the recordings without a signal, by noise level; empty
// when there are none.
std::vector<TFalsePrinting> CountFalsePrinting(const TReport& report);

}  // namespace varnock::sweep::report
