#include "ideal/ClosedForms.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace varnock::sweep::ideal {

double EbN0Db(double snrDb, double bandwidthHz, double baud) {
  return snrDb + 10 * std::log10(bandwidthHz / baud);
}

double SnrDbForEbN0(double ebN0Db, double bandwidthHz, double baud) {
  return ebN0Db - 10 * std::log10(bandwidthHz / baud);
}

double NoncoherentBer(double ebN0) { return 0.5 * std::exp(-ebN0 / 2); }

double CoherentBer(double ebN0) { return 0.5 * std::erfc(std::sqrt(ebN0 / 2)); }

double RayleighNoncoherentBer(double meanEbN0) { return 1 / (2 + meanEbN0); }

double CerFromBer(double ber) {
  // -expm1(5 log1p(-p)) keeps the digits of a small p that 1 - (1 - p)^5 would lose.
  return -std::expm1(5 * std::log1p(-ber));
}

double SlowRayleighNoncoherentCer(double meanEbN0) {
  // (1 - x/2)^5 = sum C(5,k) (-1/2)^k x^k with x = exp(-g/2), and the mean of
  // exp(-k g/2) over g exponential with mean m is 1 / (1 + k m / 2). The k = 0 term is
  // the 1 in front, so the sum starts at 1.
  constexpr double kBinomial[] = {1, 5, 10, 10, 5, 1};
  double right = 0;
  for (int k = 1; k <= 5; ++k) right += kBinomial[k] * std::pow(-0.5, k) / (1 + k * meanEbN0 / 2);
  return -right;
}

double NoncoherentSnrDbForCer(double cer, double bandwidthHz, double baud) {
  const double ber = -std::expm1(std::log1p(-cer) / 5);
  if (!(cer > 0 && ber < 0.5)) return std::numeric_limits<double>::quiet_NaN();
  const double ebN0 = 2 * std::log(0.5 / ber);
  return SnrDbForEbN0(10 * std::log10(ebN0), bandwidthHz, baud);
}

TFadingFit SlowFadingFit(double delayMs, double spreadHz, double baud, double characterBits) {
  TFadingFit fit;
  const double sigma = spreadHz / 2;
  const double tau = characterBits / baud;
  const double pi = std::numbers::pi;
  fit.characterCorrelation = std::exp(-2 * pi * pi * sigma * sigma * tau * tau);
  fit.delayShareOfBit = delayMs / 1000 * baud;
  fit.holds = fit.characterCorrelation >= kMinCharacterCorrelation && fit.delayShareOfBit <= kMaxDelayShareOfBit;
  return fit;
}

}  // namespace varnock::sweep::ideal
