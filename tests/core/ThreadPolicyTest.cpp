// Where a comparison allowed two threads takes the second (core/lcs/ThreadPolicy.cpp): a
// printout's count (a band) and a full pass of texts that are not alike, both long enough
// to have been split before, stay on the caller's thread on every kernel, as measured.

#include <gtest/gtest.h>

#include "reference/GeneratedCodes.h"
#include "lcs/Lcs.h"

namespace varnock {
namespace {

TEST(ThreadPolicy, TwoAllowedCountOnOneOnEveryKernel) {
  const struct {
    const char* kind;
    std::size_t n;
    bool banded;
  } cases[] = {
      {"realistic", 200000, true},  // a printout: a band
      {"random", 50000, false},     // garbage: the full pass, long enough to have been split
  };
  for (const auto& c : cases) {
    const reference::TCodePair in = reference::GeneratedCodes(c.n, c.kind);
    for (const lcs::TKernel kernel : lcs::SupportedKernels()) {
      SCOPED_TRACE(std::string(c.kind) + ", " + std::string(lcs::KernelName(kernel)));
      lcs::TOptions options;
      options.kernel = kernel;
      options.maxThreads = 2;
      lcs::TReport report;
      lcs::Length(in.expected, in.received, options, &report);
      EXPECT_EQ(report.banded, c.banded);
      EXPECT_EQ(report.threads, 1u);
    }
  }
}

}  // namespace
}  // namespace varnock
