/*
 * Pins the error rates and their printed form: counts go through ComputeRates, and the resulting
 * pair goes into SummaryLine with the caller's decimal separator. Other cases check the stored
 * floats directly and the rounding of a single rate to four decimals.
 */
#include <gtest/gtest.h>

#include "varnock/Rates.h"
#include "varnock/Rates.h"

namespace varnock {
namespace {

TEST(Rates, SummaryLines) {
  const struct {
    // Zero characters must give zero rates, not the result of a division by zero.
    std::size_t chars;
    std::int32_t errs;
    const char* separator;
    const char* line;
  } cases[] = {
      {0, 0, ".", "Chars: 0     Errs: 0     CER: 0.0000     BER: 0.0000"},
      {904, 904, ".", "Chars: 904     Errs: 904     CER: 1.0000     BER: 1.0000"},
      {904, 0, ".", "Chars: 904     Errs: 0     CER: 0.0000     BER: 0.0000"},
      {4, 1, ".", "Chars: 4     Errs: 1     CER: 0.2500     BER: 0.0559"},
      {904, 10, ".", "Chars: 904     Errs: 10     CER: 0.0111     BER: 0.0022"},
      {3, 1, ".", "Chars: 3     Errs: 1     CER: 0.3333     BER: 0.0779"},
      {4, 1, ",", "Chars: 4     Errs: 1     CER: 0,2500     BER: 0,0559"},
      // A tie in the fourth decimal rounds up, as a person rounds: 1/32 = 0.03125.
      {32, 1, ".", "Chars: 32     Errs: 1     CER: 0.0313     BER: 0.0063"},
  };
  for (const auto& c : cases) {
    const TRates rates = ComputeRates(c.chars, c.errs);
    EXPECT_EQ(SummaryLine(c.chars, c.errs, rates.cer, rates.ber, c.separator), c.line);
  }
}

TEST(Rates, StoredInSinglePrecision) {
  const TRates third = ComputeRates(3, 1);
  // Exact equality holds only if the quotient is rounded to float; a third kept in double would
  // differ from 1.0f / 3.0f.
  EXPECT_EQ(third.cer, 1.0f / 3.0f);
  EXPECT_EQ(ComputeRates(904, 904).ber, 1.0f);
  EXPECT_EQ(ComputeRates(1000, 0).ber, 0.0f);
  // BER is derived from the stored CER: 1 - (1 - 0.25)^0.2.
  EXPECT_NEAR(ComputeRates(4, 1).ber, 0.0559, 5e-5);
}

// The float nearest 0.99995 lies slightly below it, yet must print as 1.0000; rounding its exact
// binary value to four decimals would give 0.9999.
TEST(Rates, FormatRateRoundsLikeAPerson) {
  const struct {
    float rate;
    const char* text;
  } cases[] = {
      {0.0f, "0.0000"},         {1.0f, "1.0000"},        {0.03125f, "0.0313"},
      {0.00015f, "0.0002"},     {0.00014999f, "0.0001"}, {0.99995f, "1.0000"},
      {0.12344f, "0.1234"},     {1.0f / 3.0f, "0.3333"}, {2.0f / 3.0f, "0.6667"},
      {1e-9f, "0.0000"},        {0.5f, "0.5000"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatRate(c.rate), c.text) << c.rate;
  EXPECT_EQ(FormatRate(0.25f, "\xD9\xAB"), "0\xD9\xAB" "2500");  // multi-byte separators pass through
}

}  // namespace
}  // namespace varnock
