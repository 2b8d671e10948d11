// The portable word kernel: one 64-bit add with carry per word.

#include "LcsKernels.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <x86intrin.h>
#define VARNOCK_HAVE_ADDCARRY 1
#endif

namespace varnock::lcs {
namespace {

// r = a + b + carryIn; returns the carry out.
[[gnu::always_inline]] inline unsigned AddWithCarry(unsigned carryIn, std::uint64_t a,
                                                    std::uint64_t b, std::uint64_t& r) {
#ifdef VARNOCK_HAVE_ADDCARRY
  unsigned long long sum;
  const unsigned char out =
      _addcarry_u64(static_cast<unsigned char>(carryIn), a, b, &sum);
  r = sum;
  return out;
#else
  const std::uint64_t partial = a + b;
  r = partial + carryIn;
  return static_cast<unsigned>(partial < a) | static_cast<unsigned>(r < partial);
#endif
}

unsigned FeedRowScalar(const std::uint64_t* match, std::uint64_t* v, std::size_t first,
                       std::size_t last, unsigned carry) {
  std::size_t w = first;
  // Four words at a time: the and-not and or between the adds clobber the flags, so
  // doing the logic of four words first lets the adds run as one adc chain.
  for (; w + 4 <= last; w += 4) {
    const std::uint64_t v0 = v[w], v1 = v[w + 1], v2 = v[w + 2], v3 = v[w + 3];
    const std::uint64_t m0 = match[w], m1 = match[w + 1], m2 = match[w + 2], m3 = match[w + 3];
    std::uint64_t s0, s1, s2, s3;
    carry = AddWithCarry(carry, v0, v0 & m0, s0);
    carry = AddWithCarry(carry, v1, v1 & m1, s1);
    carry = AddWithCarry(carry, v2, v2 & m2, s2);
    carry = AddWithCarry(carry, v3, v3 & m3, s3);
    v[w] = s0 | (v0 & ~m0);
    v[w + 1] = s1 | (v1 & ~m1);
    v[w + 2] = s2 | (v2 & ~m2);
    v[w + 3] = s3 | (v3 & ~m3);
  }
  for (; w < last; ++w) {
    const std::uint64_t vw = v[w], m = match[w];
    std::uint64_t s;
    carry = AddWithCarry(carry, vw, vw & m, s);
    v[w] = s | (vw & ~m);
  }
  return carry;
}

}  // namespace

KernelResult RunScalar(const KernelArgs& args) { return ForEachRow(args, FeedRowScalar); }

}  // namespace varnock::lcs
