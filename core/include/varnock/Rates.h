#pragma once
// Character and bit error rates of one comparison, and the line that shows them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace varnock {

struct TRates {
  float cer = 0;  // share of expected characters counted as errors, 0..1
  float ber = 0;  // bit error rate estimated from the CER, 0..1
};

// CER = Errs / Chars; BER = 1 - (1 - CER)^(1/5), the rate at which independent hits on
// a character's five bits would spoil that share of characters. Both are computed in
// extended precision and stored in single precision, BER from the stored CER.
// Chars = 0 gives 0 and 0. (Errs is wide enough for totals over many comparisons.)
TRates ComputeRates(std::size_t Chars, std::int64_t Errs);

// "Chars: %d     Errs: %d     CER: %.4f     BER: %.4f", the rates written with
// `decimalSeparator` (the user's regional setting: "." or "," and the like).
std::string SummaryLine(std::size_t Chars, std::int64_t Errs, float CER, float BER,
                        std::string_view decimalSeparator = ".");

// A rate with exactly four decimals. Rounds the shortest decimal that reads back as
// the same float, halves away from zero, as a person would round the rate: 1/32 is
// 0.0313, and 3/20000 is 0.0002 even though its float lies a hair below 0.00015.
std::string FormatRate(float rate, std::string_view decimalSeparator = ".");

}  // namespace varnock
