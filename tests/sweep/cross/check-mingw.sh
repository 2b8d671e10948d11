#!/usr/bin/env bash
# Builds the suite's sample writer for Windows with MinGW-w64 (Debian's
# g++-mingw-w64-x86-64-posix), runs it under Wine (wine64) and compares every
# recording's digest with sweep/suite/standard.sha256. A manual check, not part of CI:
#   bash tests/sweep/cross/check-mingw.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -DSUITE_DIR="$root/sweep/suite" -DOUTPUT="$work/SuiteTexts.cpp" -P "$root/sweep/EmbedSuite.cmake"
fp="-ffp-contract=off -fno-fast-math"
sources=(
  "$root"/sweep/signal/{Random,DeterministicMath,Ita2Sender,FskModulator,Fading,Recording,Quantise}.cpp
  "$root"/sweep/make/{TextFile,Lists,Plan,Suite}.cpp
  "$root"/core/{BaudotTable,TextToBaudot,Windows1252}.cpp
  "$work/SuiteTexts.cpp" "$root/tests/sweep/cross/SuiteSamples.cpp"
)
x86_64-w64-mingw32-g++-posix -std=c++20 -O2 $fp -static -I"$root/sweep" -I"$root/core/include" \
  "${sources[@]}" -o "$work/SuiteSamples.exe"
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
export WINEDEBUG=-all WINEPREFIX="$work/wine"
"$wine" "$work/SuiteSamples.exe" | python3 "$root/tests/sweep/cross/compare_digests.py" "$root/sweep/suite/standard.sha256"
