// The portable word kernel: one 64-bit add with carry per word (an adc chain on
// x86-64, plain C++ elsewhere).

#include "lcs/Kernels.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VARNOCK_HAVE_ADDCARRY 1
#endif

namespace varnock::lcs {
namespace {

#ifndef VARNOCK_HAVE_ADDCARRY
// r = a + b + carryIn; returns the carry out.
inline unsigned AddWithCarry(unsigned carryIn, std::uint64_t a, std::uint64_t b,
                             std::uint64_t& r) {
  const std::uint64_t partial = a + b;
  r = partial + carryIn;
  return static_cast<unsigned>(partial < a) | static_cast<unsigned>(r < partial);
}
#endif

#ifdef VARNOCK_HAVE_ADDCARRY
// x86-64: the adds of four words run as one adc chain, in a few lines of assembly
// because compilers put flag-clobbering logic between the adds and save and restore
// the carry around every one of them. The carry waits between groups as 0 or ~0.
// Per word: u = v & m, x = v & ~m = v ^ u (u lies inside v), v' = (v + u + c) | x.
unsigned FeedRowScalar(const std::uint64_t* match, std::uint64_t* v, std::size_t first,
                       std::size_t last, unsigned carry) {
  std::uint64_t c = 0 - static_cast<std::uint64_t>(carry & 1u);
  std::size_t w = first;
  for (; w + 4 <= last; w += 4) {
    std::uint64_t s0 = v[w], s1 = v[w + 1], s2 = v[w + 2], s3 = v[w + 3];
    const std::uint64_t u0 = s0 & match[w], u1 = s1 & match[w + 1], u2 = s2 & match[w + 2],
                        u3 = s3 & match[w + 3];
    const std::uint64_t x0 = s0 ^ u0, x1 = s1 ^ u1, x2 = s2 ^ u2, x3 = s3 ^ u3;
    asm("add %[c], %[c]\n\t"
        "adc %[u0], %[s0]\n\t"
        "adc %[u1], %[s1]\n\t"
        "adc %[u2], %[s2]\n\t"
        "adc %[u3], %[s3]\n\t"
        "sbb %[c], %[c]"
        : [c] "+r"(c), [s0] "+r"(s0), [s1] "+r"(s1), [s2] "+r"(s2), [s3] "+r"(s3)
        : [u0] "r"(u0), [u1] "r"(u1), [u2] "r"(u2), [u3] "r"(u3)
        : "cc");
    v[w] = s0 | x0;
    v[w + 1] = s1 | x1;
    v[w + 2] = s2 | x2;
    v[w + 3] = s3 | x3;
  }
  for (; w < last; ++w) {
    std::uint64_t s = v[w];
    const std::uint64_t u = s & match[w], x = s ^ u;
    asm("add %[c], %[c]\n\t"
        "adc %[u], %[s]\n\t"
        "sbb %[c], %[c]"
        : [c] "+r"(c), [s] "+r"(s)
        : [u] "r"(u)
        : "cc");
    v[w] = s | x;
  }
  return static_cast<unsigned>(c & 1u);
}
#else
unsigned FeedRowScalar(const std::uint64_t* match, std::uint64_t* v, std::size_t first,
                       std::size_t last, unsigned carry) {
  for (std::size_t w = first; w < last; ++w) {
    const std::uint64_t vw = v[w], u = vw & match[w];
    std::uint64_t s;
    carry = AddWithCarry(carry, vw, u, s);
    v[w] = s | (vw ^ u);
  }
  return carry;
}
#endif

}  // namespace

KernelResult RunScalar(const KernelArgs& args) { return ForEachRow(args, FeedRowScalar); }

}  // namespace varnock::lcs
