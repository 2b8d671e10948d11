#!/usr/bin/env bash
# Builds the suite's sample writer for WebAssembly with Emscripten (Debian's
# emscripten), runs it under Node.js and compares every recording's digest with
# sweep/suite/standard.sha256. A manual check, not part of CI:
#   bash tests/sweep/cross/check-wasm.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -DSUITE_DIR="$root/sweep/suite" -DOUTPUT="$work/SuiteTexts.cpp" -P "$root/sweep/EmbedSuite.cmake"
sources=(
  "$root"/sweep/signal/{Random,DeterministicMath,Ita2Sender,FskModulator,Fading,Recording,Quantise}.cpp
  "$root"/sweep/make/{TextFile,Lists,Plan,Suite}.cpp
  "$root"/core/{BaudotTable,TextToBaudot,Windows1252}.cpp
  "$work/SuiteTexts.cpp" "$root/tests/sweep/cross/SuiteSamples.cpp"
)
# Compiled at -O2 but linked at -O1: the linker's -O2 JavaScript passes need Node
# modules that Debian's emscripten does not bring. NODERAWFS: the program writes its
# samples straight to a file of the host. SINGLE_FILE: this emscripten's loader fails
# to fetch a separate .wasm under Node.js 18 and later.
flags=(-std=c++20 -O2 -ffp-contract=off -fno-fast-math -fexceptions -I"$root/sweep" -I"$root/core/include")
objects=()
for source in "${sources[@]}"; do
  object="$work/$(basename "$source" .cpp).o"
  em++ "${flags[@]}" -c "$source" -o "$object"
  objects+=("$object")
done
em++ -O1 -fexceptions -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sSINGLE_FILE=1 "${objects[@]}" -o "$work/SuiteSamples.js"
node "$work/SuiteSamples.js" "$work/samples.bin"
python3 "$root/tests/sweep/cross/compare_digests.py" "$root/sweep/suite/standard.sha256" < "$work/samples.bin"
