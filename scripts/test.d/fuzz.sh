#!/usr/bin/env bash
# Differential fuzzing of the fast error count against the two-row program: builds
# the libFuzzer target with clang (AddressSanitizer and UndefinedBehaviorSanitizer on)
# in build-fuzz and runs it for a bounded time. A mismatch or a sanitizer report stops
# the fuzzer with a non-zero status, which fails the suite; the input is left in
# build-fuzz/crashes/.
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds=${VARNOCK_FUZZ_SECONDS:-60}
jobs=$(nproc)
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DVARNOCK_BUILD_FUZZ=ON -DVARNOCK_SANITIZE=ON \
  -DVARNOCK_BUILD_UI=OFF -DVARNOCK_BUILD_CLI=OFF -DVARNOCK_BUILD_TESTS=OFF >/dev/null
cmake --build build-fuzz -j "$jobs" --target varnock_fuzz_count

mkdir -p build-fuzz/corpus build-fuzz/crashes
echo "Fuzzing the error count for ${seconds} s..."
build-fuzz/fuzz/varnock_fuzz_count -max_total_time="$seconds" -max_len=8192 -timeout=30 \
  -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix=build-fuzz/crashes/ \
  build-fuzz/corpus 2>build-fuzz/fuzz.log || {
  tail -n 40 build-fuzz/fuzz.log >&2
  echo "fuzz: the fast error count differs from the two-row program (input in build-fuzz/crashes/)" >&2
  exit 1
}
tail -n 12 build-fuzz/fuzz.log
