#pragma once
// Character and bit error rates of one comparison.

#include <cstddef>
#include <cstdint>

namespace varnock {

struct TRates {
  float CER = 0;  // share of expected characters counted as errors, 0..1
  float BER = 0;  // bit error rate estimated from CER, 0..1
};

// CER = Errs / Chars; BER = 1 - (1 - CER)^(1/5), the rate at which independent hits on
// a character's five bits would spoil that share of characters. Both are computed in
// extended precision and stored in single precision, BER from the stored CER.
// Chars = 0 gives 0 and 0.
TRates ComputeRates(std::size_t Chars, std::int32_t Errs);

}  // namespace varnock
