/*
 * Works out the character error rate, errors over characters, and from it the bit error rate of
 * five-bit codes as 1 - (1 - CER)^(1/5).
 */
#include "varnock/Rates.h"

#include <cmath>

namespace varnock {

TRates ComputeRates(std::size_t Chars, std::int64_t Errs) {
  TRates rates;
  if (Chars == 0) return rates;
  rates.cer = static_cast<float>(static_cast<long double>(Errs) / static_cast<long double>(Chars));
  const long double base = 1.0L - static_cast<long double>(rates.cer);
  const long double power = base == 0.0L ? 0.0L : std::exp(0.2L * std::log(base));
  rates.ber = static_cast<float>(1.0L - power);
  return rates;
}

}  // namespace varnock
