/*
 * Decides at run time which word kernel the passes call. A kernel counts as supported when its
 * function pointer is non-null, so it was compiled in, and the CPU probe accepts it. The supported
 * kernels form a list, and its last entry seeds one process-wide atomic choice. Dispatch reads
 * that choice and an override replaces it, while looking up a kernel's functions leaves it alone.
 */
#include "lcs/Dispatch.h"

#include <atomic>
#include <stdexcept>
#include <string>

namespace varnock::lcs {
namespace {

bool CpuHas(TKernel kernel) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  __builtin_cpu_init();
  switch (kernel) {
    case TKernel::Scalar:
      return true;
    case TKernel::Avx2:
      return __builtin_cpu_supports("avx2");
    case TKernel::Avx512:
      // All four subsets are required because the AVX-512 kernel is compiled with all four
      // enabled; having the foundation alone is not enough.
      return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
             __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
    case TKernel::Wasm128:
      return false;
  }
  return false;
#elif defined(__wasm__)
  // Compiled in means usable: the module would not have loaded without SIMD.
  return kernel == TKernel::Scalar || kernel == TKernel::Wasm128;
#else
  return kernel == TKernel::Scalar;
#endif
}

KernelFn RunFunction(TKernel kernel) {
  switch (kernel) {
    case TKernel::Scalar:
      return RunScalar;
    case TKernel::Avx2:
      return kRunAvx2;
    case TKernel::Avx512:
      return kRunAvx512;
    case TKernel::Wasm128:
      return kRunWasm128;
  }
  return nullptr;
}

}  // namespace

std::string_view KernelName(TKernel kernel) {
  switch (kernel) {
    case TKernel::Scalar:
      return "scalar";
    case TKernel::Avx2:
      return "avx2";
    case TKernel::Avx512:
      return "avx512";
    case TKernel::Wasm128:
      return "wasm128";
  }
  return "unknown";
}

bool KernelSupported(TKernel kernel) { return RunFunction(kernel) != nullptr && CpuHas(kernel); }

std::vector<TKernel> SupportedKernels() {
  std::vector<TKernel> kernels;
  // The order matters: Chosen takes the last supported entry as the fastest.
  for (TKernel k : {TKernel::Scalar, TKernel::Avx2, TKernel::Avx512, TKernel::Wasm128})
    if (KernelSupported(k)) kernels.push_back(k);
  return kernels;
}

namespace {

std::atomic<TKernel>& Chosen() {
  // Probed once, on first use. With AVX2 but no AVX-512 the list is {Scalar, Avx2}, so back()
  // gives Avx2; Scalar keeps the list from being empty.
  static std::atomic<TKernel> chosen{SupportedKernels().back()};
  return chosen;
}

}  // namespace

TKernel DispatchKernel() { return Chosen().load(std::memory_order_relaxed); }

void OverrideDispatch(TKernel kernel) {
  // Checked before the store, so a rejected kernel leaves the earlier choice in place.
  if (!KernelSupported(kernel))
    throw std::invalid_argument("LCS kernel not supported here: " + std::string(KernelName(kernel)));
  Chosen().store(kernel, std::memory_order_relaxed);
}

TKernelFunctions FunctionsOf(TKernel kernel) {
  if (!KernelSupported(kernel))
    throw std::invalid_argument("LCS kernel not supported here: " + std::string(KernelName(kernel)));
  return {RunFunction(kernel), kernel == TKernel::Avx512 ? kRunAvx512Striped : nullptr};
}

}  // namespace varnock::lcs
