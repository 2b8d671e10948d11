#pragma once
// The fixed sets of recordings that `make --suite NAME` writes. Their texts are built
// into the program (signal/SuiteTexts.h), so a suite needs nothing but the binary.

#include <cstdint>
#include <string_view>

#include "make/Plan.h"

namespace varnock::sweep::make {

// "standard": ryry, fox, qso, contest and groups, at -15 to +10 dB in 1 dB steps,
// over awgn, good, moderate, poor and flutter, with seeds 1 to 3, every signal
// setting at its default; then, after all of those (so their list and digests stay as
// they were), the noise channel (no signal) for fox's length at -10 and +10 dB, with
// seeds 1 to kSuiteNoiseSeeds; then the conditions where decoders differ (interferers,
// carriers, clicks, tone imbalance, selective fading, sender timing, mistuning, the
// receiver's filter and AGC), fox with seeds 1 to 3, each along the SNR or its own number
// (docs/sweep-make.md lists them). Throws platform::TUsageError for an unknown name.
inline constexpr std::uint64_t kSuiteNoiseSeeds = 20;
bool IsSuite(std::string_view name);
TPlan SuitePlan(std::string_view name);

}  // namespace varnock::sweep::make
