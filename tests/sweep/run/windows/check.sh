#!/usr/bin/env bash
# Builds the run step for Windows with Debian's MinGW-w64 and runs ProcessWindowsCheck under
# Wine. Exits 77 (skipped) when the cross compiler or Wine is not installed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../../.." && pwd)
sweep_src=$root/sweep
platform_src=$root/platform

cxx=x86_64-w64-mingw32-g++-posix
wine=$(command -v wine64 || command -v wine || true)
[[ -n "$wine" || ! -x /usr/lib/wine/wine64 ]] || wine=/usr/lib/wine/wine64
if ! command -v "$cxx" >/dev/null || [[ -z "$wine" ]]; then
  echo "skipped: needs $cxx (g++-mingw-w64-x86-64-posix) and Wine (wine64)" >&2
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Only the two header-only libraries, not the rest of the host's /usr/include.
mkdir "$work/include"
ln -s /usr/include/CLI "$work/include/CLI"
ln -s /usr/include/nlohmann "$work/include/nlohmann"

# The ideal decoder needs the detector and libsndfile, and the check of a recording against
# its manifest libsndfile and nettle: stand-ins take their place here. The channel's model,
# which the manifest is read into, is plain code and built as it is: every kind of the
# table, with stand-ins for what only making a recording needs (a text's codes, the suite's
# texts).
sources=()
for file in "$sweep_src"/run/*.cpp "$sweep_src"/run/fldigi/FldigiDecoder.cpp "$sweep_src"/run/fldigi/FldigiSettings.cpp; do
  [[ "$file" == */IdealBuiltin.cpp ]] || sources+=("$file")
done
signal=()
for file in Channel Watterson NoSignal Fading Gaussian DeterministicMath FskModulator Recording \
  BaudError StopLength EdgeJitter CharacterGap Mistuning SenderTiming Interferer SuiteTexts Carrier Clicks \
  Imbalance Selective ToneShare IfFilter BandPass Agc Clip; do
  signal+=("$sweep_src/signal/$file.cpp")
done
"$cxx" -std=c++20 -O1 -Wall -Wextra -Wpedantic -Werror -static -DNOMINMAX -DWIN32_LEAN_AND_MEAN \
  -isystem "$work/include" -I"$sweep_src" -I"$root" \
  "${sources[@]}" "$here/WithoutIdeal.cpp" "$here/WithoutAudio.cpp" "$here/WithoutTexts.cpp" "$sweep_src"/folder/*.cpp \
  "$sweep_src"/common/Number.cpp "$sweep_src"/common/Random.cpp "${signal[@]}" \
  "$platform_src"/Platform.cpp "$platform_src"/Interrupt.cpp "$platform_src"/ProcessWindows.cpp \
  "$platform_src"/FileLockWindows.cpp \
  "$platform_src"/FileIdentity.cpp "$platform_src"/ReportFile.cpp \
  "$here/ProcessWindowsCheck.cpp" -o "$work/check.exe" -lshell32

# A prefix of its own: the first run sets it up (some seconds), nothing of the user's is used.
export WINEPREFIX="$work/prefix" WINEDEBUG=-all
status=0
"$wine" "$work/check.exe" || status=$?
# Let the prefix's server end before the prefix is removed.
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
[[ ! -x "$wineserver" ]] || "$wineserver" -w || true
exit "$status"
