// The WebAssembly SIMD word kernel: two words per 128-bit add, four per step. The
// carries between the four lanes are resolved in a general register from generate and
// propagate masks (see KernelAvx512.cpp for the rule), as in the AVX2 kernel: the
// loop-carried chain is two integer operations per four words, where the portable
// kernel, without an add-with-carry instruction in WebAssembly, chains three per word.
// Compiled with -msimd128 in the Emscripten build only (core/CMakeLists.txt). Unlike
// the x86 kernels, this one cannot be chosen at run time: an engine without SIMD
// rejects the whole module. See Kernels.h for what this file may not use.

#include "lcs/Kernels.h"

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>

namespace varnock::lcs {
namespace {

// Entry k: lane i is -1 where bit i of k is set; subtracting it adds the carries.
alignas(16) const std::int64_t kCarryLanes[4][2] = {{0, 0}, {-1, 0}, {0, -1}, {-1, -1}};

unsigned FeedRowWasm128(const std::uint64_t* match, std::uint64_t* v, std::size_t first,
                        std::size_t last, unsigned carry) {
  const v128_t ones = wasm_i64x2_splat(-1);
  std::size_t w = first;
  for (; w + 4 <= last; w += 4) {
    const v128_t v0 = wasm_v128_load(v + w), v1 = wasm_v128_load(v + w + 2);
    const v128_t m0 = wasm_v128_load(match + w), m1 = wasm_v128_load(match + w + 2);
    const v128_t u0 = wasm_v128_and(v0, m0), u1 = wasm_v128_and(v1, m1);
    v128_t s0 = wasm_i64x2_add(v0, u0), s1 = wasm_i64x2_add(v1, u1);
    // Carry out of a lane of v + u (u inside v): top bit of u | (v & ~s).
    const unsigned g = wasm_i64x2_bitmask(wasm_v128_or(u0, wasm_v128_andnot(v0, s0))) |
                       wasm_i64x2_bitmask(wasm_v128_or(u1, wasm_v128_andnot(v1, s1))) << 2;
    const unsigned p = wasm_i64x2_bitmask(wasm_i64x2_eq(s0, ones)) |
                       wasm_i64x2_bitmask(wasm_i64x2_eq(s1, ones)) << 2;
    const unsigned t = 2 * g + p + carry;
    carry = t >> 4;
    const unsigned in = t ^ p;
    s0 = wasm_i64x2_sub(s0, wasm_v128_load(kCarryLanes[in & 3]));
    s1 = wasm_i64x2_sub(s1, wasm_v128_load(kCarryLanes[(in >> 2) & 3]));
    wasm_v128_store(v + w, wasm_v128_or(s0, wasm_v128_andnot(v0, m0)));
    wasm_v128_store(v + w + 2, wasm_v128_or(s1, wasm_v128_andnot(v1, m1)));
  }
  for (; w < last; ++w) {
    const std::uint64_t vw = v[w], u = vw & match[w];
    const std::uint64_t partial = vw + u, s = partial + carry;
    carry = static_cast<unsigned>(partial < vw) | static_cast<unsigned>(s < partial);
    v[w] = s | (vw ^ u);
  }
  return carry;
}

KernelResult RunWasm128(const KernelArgs& args) { return ForEachRow(args, FeedRowWasm128); }

}  // namespace

const KernelFn kRunWasm128 = RunWasm128;

}  // namespace varnock::lcs

#else

namespace varnock::lcs {
const KernelFn kRunWasm128 = nullptr;
}  // namespace varnock::lcs

#endif
