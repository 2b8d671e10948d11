#pragma once
// Confidence interval of a rate measured by counting.

#include <cstddef>

namespace varnock {

struct TInterval {
  double low = 0;
  double high = 1;
};

// Wilson score interval of the rate `errors / trials` (errors <= trials) at the
// confidence of the normal quantile z; the default is 95 %. Stays within 0..1 and
// keeps its width at 0 and at `trials` errors. No trials give 0..1.
TInterval WilsonInterval(std::size_t errors, std::size_t trials, double z = 1.959963984540054);

}  // namespace varnock
