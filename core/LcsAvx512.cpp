// The AVX-512 word kernel: eight words per 512-bit add.
//
// The eight lane sums s = v + u are formed at once. A lane generates a carry when its
// sum wrapped (s < v) and propagates one when its sum is all ones (s == ~0); the two
// never hold together. With g and p those two lane masks and c the carry into the
// block, the 8-bit addition t = (g | p) + g + c = 2g + p + c ripples exactly like the
// carries between the lanes: bit i of t ^ p tells whether lane i receives a carry
// (those lanes get s + 1), and bit 8 of t is the carry out of the block. So the chain
// that one block hands to the next is an add and a shift in a general register.
// Compiled with -mavx512f/bw/dq/vl (core/CMakeLists.txt) and only called when the CPU
// has them; see LcsKernels.h for what this file may not use.

#include "LcsKernels.h"

#if defined(__x86_64__) && defined(__AVX512F__) && defined(__AVX512BW__) && \
    defined(__AVX512DQ__) && defined(__AVX512VL__)
#include <immintrin.h>

namespace varnock::lcs {
namespace {

// One block of eight words; `mask` selects the lanes in use (the others act as all-one
// words without matches: they pass a carry through and stay as they are).
[[gnu::always_inline]] inline __m512i Step(__m512i v, __m512i m, unsigned& carry) {
  const __m512i ones = _mm512_set1_epi64(-1);
  const __m512i u = _mm512_and_si512(v, m);
  __m512i s = _mm512_add_epi64(v, u);
  const unsigned g = _cvtmask8_u32(_mm512_cmplt_epu64_mask(s, v));
  const unsigned p = _cvtmask8_u32(_mm512_cmpeq_epi64_mask(s, ones));
  const unsigned t = 2 * g + p + carry;
  carry = t >> 8;
  s = _mm512_mask_sub_epi64(s, _cvtu32_mask8(t ^ p), s, ones);
  // s | (v & ~m)
  return _mm512_ternarylogic_epi64(s, v, m, 0xF4);
}

unsigned FeedRowAvx512(const std::uint64_t* match, std::uint64_t* v, std::size_t first,
                       std::size_t last, unsigned carry) {
  std::size_t w = first;  // a multiple of 8: every block below is 64-byte aligned
  for (; w + 8 <= last; w += 8) {
    const __m512i r = Step(_mm512_load_si512(v + w), _mm512_load_si512(match + w), carry);
    _mm512_store_si512(v + w, r);
  }
  if (w < last) {
    const __mmask8 lanes = _cvtu32_mask8((1u << (last - w)) - 1);
    const __m512i vv = _mm512_mask_load_epi64(_mm512_set1_epi64(-1), lanes, v + w);
    const __m512i m = _mm512_maskz_load_epi64(lanes, match + w);
    _mm512_mask_store_epi64(v + w, lanes, Step(vv, m, carry));
  }
  return carry;
}

KernelResult RunAvx512(const KernelArgs& args) { return ForEachRow(args, FeedRowAvx512); }

}  // namespace

const KernelFn kRunAvx512 = RunAvx512;

}  // namespace varnock::lcs

#else

namespace varnock::lcs {
const KernelFn kRunAvx512 = nullptr;
}  // namespace varnock::lcs

#endif
