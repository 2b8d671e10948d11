#pragma once
// Which word kernel runs: the fastest one that the running CPU supports, picked once
// at run time, so that one binary runs anywhere. (WebAssembly is the exception: its SIMD
// kernel is in the build or not, since an engine without SIMD rejects the whole module.)

#include <cstdint>
#include <string_view>
#include <vector>

#include "lcs/Kernels.h"

namespace varnock::lcs {

enum class TKernel : std::uint8_t { Scalar, Avx2, Avx512, Wasm128 };

// "scalar", "avx2", "avx512" or "wasm128".
std::string_view KernelName(TKernel kernel);

// True when the kernel is compiled in and the running CPU (and OS) can execute it.
bool KernelSupported(TKernel kernel);

// Every supported kernel, slowest (scalar, always there) first.
std::vector<TKernel> SupportedKernels();

// The kernel that dispatch picks: the fastest supported one, unless overridden.
TKernel DispatchKernel();

// For benchmarks and tests: from now on dispatch picks `kernel` (as on a CPU whose fastest
// kernel it is), for the count and the alignment alike. Throws std::invalid_argument when
// the kernel is not supported here. Not to be called while a comparison runs.
void OverrideDispatch(TKernel kernel);

// The functions of one kernel. `striped` is null where the kernel has no striped form.
struct TKernelFunctions {
  KernelFn run;
  StripedFn striped;
};

// Throws std::invalid_argument when the kernel is not supported here.
TKernelFunctions FunctionsOf(TKernel kernel);

}  // namespace varnock::lcs
