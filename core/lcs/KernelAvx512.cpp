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
// has them; see Kernels.h for what this file may not use.

#include "lcs/Kernels.h"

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

// Striped layout (Kernels.h): 16 stripes in two registers (lanes 0-7, 8-15), each
// lane its own chain. Per 8 words: and, add, add the carry, the carry out (top bit of
// u | (v & ~s), valid with a carry in), shift it down, ternary logic: six operations,
// no mask registers, no general registers.
[[gnu::always_inline]] inline __m512i CarryOut(__m512i u, __m512i v, __m512i s) {
  // (The maskz forms: GCC 12 warns about the undefined source of the plain ones.)
  return _mm512_maskz_srli_epi64(0xFF, _mm512_ternarylogic_epi64(u, v, s, 0xF4), 63);  // u | (v & ~s)
}

// One row word by word (the stripes in order, one carry): for the rare rows where
// the fix-up could run past its words.
unsigned RowStripedScalar(const std::uint64_t* m, std::uint64_t* v, std::size_t S,
                          unsigned carry) {
  for (std::size_t k = 0; k < kStripes; ++k)
    for (std::size_t i = 0; i < S; ++i) {
      const std::size_t at = i * kStripes + k;
      const std::uint64_t vw = v[at], u = vw & m[at];
      unsigned long long sum;
      carry = _addcarry_u64(static_cast<unsigned char>(carry), vw, u, &sum);
      v[at] = sum | (vw ^ u);
    }
  return carry;
}

// How many leading words of a stripe the fix-up can feed again.
constexpr std::size_t kFixWords = 4;

KernelResult RunAvx512Striped(const StripedArgs& a) {
  const std::size_t S = a.stripeWords;  // >= kFixWords
  const __m512i zero = _mm512_setzero_si512();
  KernelResult result{0, 0};
  std::uint64_t* v = a.v;
  // Words 0..kFixWords-1 of every stripe before the row, and the carries out of them
  // in the first pass (lanes 0-7, then 8-15).
  alignas(64) std::uint64_t before[kFixWords][kStripes];
  alignas(64) std::uint64_t firstOut[kFixWords][kStripes];
  for (std::size_t j = a.rowBegin; j < a.rowEnd; ++j) {
    const std::uint64_t* m = a.match + (a.rows[j] & 31u) * (S * kStripes);
    result.wordSteps += S * kStripes;
    // A stripe whose first kFixWords words are all ones without a match would pass a
    // late carry further than the fix-up goes: then OR of (~v | m) over them is 0.
    __m512i ra = zero, rb = zero;
    for (std::size_t w = 0; w < kFixWords; ++w) {
      const __m512i va = _mm512_load_si512(v + w * kStripes);
      const __m512i vb = _mm512_load_si512(v + w * kStripes + 8);
      _mm512_store_si512(before[w], va);
      _mm512_store_si512(before[w] + 8, vb);
      ra = _mm512_ternarylogic_epi64(va, _mm512_load_si512(m + w * kStripes), ra, 0xEF);
      rb = _mm512_ternarylogic_epi64(vb, _mm512_load_si512(m + w * kStripes + 8), rb, 0xEF);
    }
    // Stripe 0 gets its true carry from the start, so its lane does not count.
    const __mmask8 riskA = static_cast<__mmask8>(_mm512_testn_epi64_mask(ra, ra) & 0xFE);
    const __mmask8 riskB = _mm512_testn_epi64_mask(rb, rb);
    const unsigned carryIn = a.carryIn ? a.carryIn[j] : 0u;
    if (riskA | riskB) {
      const unsigned out = RowStripedScalar(m, v, S, carryIn);
      if (a.carryOut) a.carryOut[j] = static_cast<std::uint8_t>(out);
      result.carries += out;
      continue;
    }
    // Stripe 0 starts with its true carry; lane 7 of `below` hands it to the fix-up.
    const __m512i below = _mm512_maskz_set1_epi64(0x80, carryIn);
    __m512i ca = _mm512_maskz_set1_epi64(0x01, carryIn), cb = zero;
    for (std::size_t i = 0; i < S; ++i) {
      std::uint64_t* p = v + i * kStripes;
      const std::uint64_t* q = m + i * kStripes;
      const __m512i va = _mm512_load_si512(p), vb = _mm512_load_si512(p + 8);
      const __m512i ma = _mm512_load_si512(q), mb = _mm512_load_si512(q + 8);
      const __m512i ua = _mm512_and_si512(va, ma), ub = _mm512_and_si512(vb, mb);
      const __m512i sa = _mm512_add_epi64(_mm512_add_epi64(va, ua), ca);
      const __m512i sb = _mm512_add_epi64(_mm512_add_epi64(vb, ub), cb);
      ca = CarryOut(ua, va, sa);
      cb = CarryOut(ub, vb, sb);
      if (i < kFixWords) {
        _mm512_store_si512(firstOut[i], ca);
        _mm512_store_si512(firstOut[i] + 8, cb);
      }
      _mm512_store_si512(p, _mm512_ternarylogic_epi64(sa, va, ma, 0xF4));
      _mm512_store_si512(p + 8, _mm512_ternarylogic_epi64(sb, vb, mb, 0xF4));
    }
    // The carry out of the top stripe is the row's; the others move up one stripe.
    const auto out = static_cast<std::uint64_t>(_mm_cvtsi128_si64(
        _mm512_extracti64x2_epi64(_mm512_maskz_alignr_epi64(0xFF, cb, cb, 7), 0)));
    if (a.carryOut) a.carryOut[j] = static_cast<std::uint8_t>(out);
    result.carries += out;
    // Fix-up: the first words again, from their old values, with the carries that the
    // stripes below really passed up, until no lane's carry differs from the first pass
    // (a late carry runs through words that are all ones without a match, and stops at
    // the first other one, which the risk test above puts within kFixWords).
    __m512i inA = _mm512_maskz_alignr_epi64(0xFF, ca, below, 7);  // lane k: stripe k - 1
    __m512i inB = _mm512_maskz_alignr_epi64(0xFF, cb, ca, 7);
    for (std::size_t w = 0; w < kFixWords; ++w) {
      const __m512i va = _mm512_load_si512(before[w]), vb = _mm512_load_si512(before[w] + 8);
      const __m512i ma = _mm512_load_si512(m + w * kStripes);
      const __m512i mb = _mm512_load_si512(m + w * kStripes + 8);
      const __m512i ua = _mm512_and_si512(va, ma), ub = _mm512_and_si512(vb, mb);
      const __m512i sa = _mm512_add_epi64(_mm512_add_epi64(va, ua), inA);
      const __m512i sb = _mm512_add_epi64(_mm512_add_epi64(vb, ub), inB);
      _mm512_store_si512(v + w * kStripes, _mm512_ternarylogic_epi64(sa, va, ma, 0xF4));
      _mm512_store_si512(v + w * kStripes + 8, _mm512_ternarylogic_epi64(sb, vb, mb, 0xF4));
      inA = CarryOut(ua, va, sa);
      inB = CarryOut(ub, vb, sb);
      const __mmask8 moreA = _mm512_cmpneq_epi64_mask(inA, _mm512_load_si512(firstOut[w]));
      const __mmask8 moreB = _mm512_cmpneq_epi64_mask(inB, _mm512_load_si512(firstOut[w] + 8));
      if (!(moreA | moreB)) break;
    }
  }
  return result;
}

}  // namespace

const KernelFn kRunAvx512 = RunAvx512;
const StripedFn kRunAvx512Striped = RunAvx512Striped;

}  // namespace varnock::lcs

#else

namespace varnock::lcs {
const KernelFn kRunAvx512 = nullptr;
const StripedFn kRunAvx512Striped = nullptr;
}  // namespace varnock::lcs

#endif
