// The AVX2 word kernel: four words per 256-bit add. The carries between the four
// lanes are resolved in a general register from generate and propagate masks
// (see KernelAvx512.cpp for the rule), so the loop-carried chain is two integer
// operations per four words. Compiled with -mavx2 (core/CMakeLists.txt) and only
// called when the CPU has AVX2; see Kernels.h for what this file may not use.

#include "lcs/Kernels.h"

#if defined(__x86_64__) && defined(__AVX2__)
#include <immintrin.h>

namespace varnock::lcs {
namespace {

// Lane i of entry k is -1 where bit i of k is set: subtracting it adds the carries.
alignas(32) const std::int64_t kCarryLanes[16][4] = {
    {0, 0, 0, 0},    {-1, 0, 0, 0},    {0, -1, 0, 0},    {-1, -1, 0, 0},
    {0, 0, -1, 0},   {-1, 0, -1, 0},   {0, -1, -1, 0},   {-1, -1, -1, 0},
    {0, 0, 0, -1},   {-1, 0, 0, -1},   {0, -1, 0, -1},   {-1, -1, 0, -1},
    {0, 0, -1, -1},  {-1, 0, -1, -1},  {0, -1, -1, -1},  {-1, -1, -1, -1},
};

unsigned FeedRowAvx2(const std::uint64_t* match, std::uint64_t* v, std::size_t first,
                     std::size_t last, unsigned carry) {
  const __m256i ones = _mm256_set1_epi64x(-1);
  std::size_t w = first;  // a multiple of 8, so every 4-word load below is aligned
  for (; w + 4 <= last; w += 4) {
    const __m256i vv = _mm256_load_si256(reinterpret_cast<const __m256i*>(v + w));
    const __m256i m = _mm256_load_si256(reinterpret_cast<const __m256i*>(match + w));
    const __m256i u = _mm256_and_si256(vv, m);
    __m256i s = _mm256_add_epi64(vv, u);
    // Carry out of a lane of v + u (u inside v): top bit of u | (v & ~s).
    const __m256i out = _mm256_or_si256(u, _mm256_andnot_si256(s, vv));
    const unsigned g = static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(out)));
    const unsigned p = static_cast<unsigned>(
        _mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpeq_epi64(s, ones))));
    const unsigned t = 2 * g + p + carry;
    carry = t >> 4;
    s = _mm256_sub_epi64(
        s, _mm256_load_si256(reinterpret_cast<const __m256i*>(kCarryLanes[(t ^ p) & 15])));
    _mm256_store_si256(reinterpret_cast<__m256i*>(v + w),
                       _mm256_or_si256(s, _mm256_andnot_si256(m, vv)));
  }
  for (; w < last; ++w) {
    const std::uint64_t vw = v[w], m = match[w];
    unsigned long long s;
    carry = _addcarry_u64(static_cast<unsigned char>(carry), vw, vw & m, &s);
    v[w] = s | (vw & ~m);
  }
  return carry;
}

KernelResult RunAvx2(const KernelArgs& args) { return ForEachRow(args, FeedRowAvx2); }

}  // namespace

const KernelFn kRunAvx2 = RunAvx2;

}  // namespace varnock::lcs

#else

namespace varnock::lcs {
const KernelFn kRunAvx2 = nullptr;
}  // namespace varnock::lcs

#endif
