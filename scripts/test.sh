#!/usr/bin/env bash
# Builds Varnock and runs the whole test suite: the normal build, then the core
# and command-line tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

# The window and its tests are part of the suite, whatever an earlier configure cached.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNOCK_BUILD_UI=ON -DVARNOCK_BUILD_TESTS=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVARNOCK_SANITIZE=ON \
  -DVARNOCK_BUILD_UI=OFF >/dev/null
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

# Further stages (fuzzing and the like), one script each.
for extra in scripts/test.d/*.sh; do
  if [[ -e "$extra" ]]; then bash "$extra"; fi
done
echo "All test stages passed."
