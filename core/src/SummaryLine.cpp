/*
 * Writes the summary line of counts and rates. Each rate is first written with the fewest decimals
 * that read back as the same float, and the rounding to four decimals is then done on those digits
 * instead of the binary value, so a half is decided by the digits a reader would see.
 */
#include "varnock/Rates.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace varnock {
namespace {

// The shortest fixed form of `rate` that reads back as the same float.
std::string ShortestFixed(float rate) {
#if defined(__cpp_lib_to_chars)
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, rate, std::chars_format::fixed);
  if (ec != std::errc()) return "?";  // a float's shortest fixed form always fits
  return std::string(buf, end);
#else
  // The WebAssembly build's libc++ has no floating-point to_chars: the fewest decimals
  // of printf's correctly rounded output that read back as the same float stand in.
  char buf[128];
  for (int decimals = 0; decimals < 100; ++decimals) {
    const int n = std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(rate));
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buf) break;
    if (std::strtof(buf, nullptr) == rate) return std::string(buf, static_cast<std::size_t>(n));
  }
  return "?";
#endif
}

}  // namespace

std::string FormatRate(float rate, std::string_view decimalSeparator) {
  constexpr std::size_t kDecimals = 4;
  // Infinity and NaN have no digits to round, so printf's words for them are returned.
  if (!std::isfinite(rate)) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", static_cast<double>(rate));
    return buf;
  }
  const std::string fixed = ShortestFixed(rate);
  if (fixed == "?") return fixed;
  std::string_view shortest(fixed);

  const bool negative = !shortest.empty() && shortest.front() == '-';
  if (negative) shortest.remove_prefix(1);
  const std::size_t point = shortest.find('.');
  std::string whole(shortest.substr(0, point));
  std::string fraction = point == std::string_view::npos ? "" : std::string(shortest.substr(point + 1));
  // The fifth decimal alone decides, and a 5 rounds away from zero because the sign is already
  // off: 0.12345 becomes 0.1235.
  const bool roundUp = fraction.size() > kDecimals && fraction[kDecimals] >= '5';
  // Cuts a long fraction and pads a short one: "5" becomes "5000".
  fraction.resize(kDecimals, '0');

  if (roundUp) {
    std::string digits = whole + fraction;
    // Carries through trailing nines and across the point: 0.99996 gives the digits 09999, then
    // 10000, which split into 1 and 0000. If all are nines, as in 9.99996, a new leading 1 makes
    // it 10.0000.
    std::size_t k = digits.size();
    while (k > 0 && digits[k - 1] == '9') digits[--k] = '0';
    if (k == 0)
      digits.insert(digits.begin(), '1');
    else
      ++digits[k - 1];
    whole = digits.substr(0, digits.size() - kDecimals);
    fraction = digits.substr(digits.size() - kDecimals);
  }
  // A small negative rate that rounds to nothing, such as -0.00001, is shown without its minus
  // sign.
  const bool zero = whole.find_first_not_of('0') == std::string::npos &&
                    fraction.find_first_not_of('0') == std::string::npos;
  std::string out = negative && !zero ? "-" : "";
  out += whole;
  out += decimalSeparator;
  out += fraction;
  return out;
}

std::string SummaryLine(std::size_t Chars, std::int64_t Errs, float CER, float BER,
                        std::string_view decimalSeparator) {
  std::string line = "Chars: " + std::to_string(Chars);
  line += "     Errs: " + std::to_string(Errs);
  line += "     CER: " + FormatRate(CER, decimalSeparator);
  line += "     BER: " + FormatRate(BER, decimalSeparator);
  return line;
}

}  // namespace varnock
