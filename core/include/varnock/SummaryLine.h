#pragma once
// The one-line result shown after a comparison.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace varnock {

// "Chars: %d     Errs: %d     CER: %.4f     BER: %.4f", the rates written with
// `decimalSeparator` (the user's regional setting: "." or "," and the like).
std::string SummaryLine(std::size_t Chars, std::int32_t Errs, float CER, float BER,
                        std::string_view decimalSeparator = ".");

// A rate with exactly four decimals. Rounds the shortest decimal that reads back as
// the same float, halves away from zero, as a person would round the rate: 1/32 is
// 0.0313, and 3/20000 is 0.0002 even though its float lies a hair below 0.00015.
std::string FormatRate(float rate, std::string_view decimalSeparator = ".");

}  // namespace varnock
