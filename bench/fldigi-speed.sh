#!/usr/bin/env bash
# fldigi as a decoder of the bench, how fast: a sweep of recordings decoded by fldigi with AFC
# and squelch off (its high-speed mode), once with one worker and once with two, in the same
# run. Prints per worker the decode rate in multiples of real time (the recording's length
# over the whole decode: start of playback through the menu, reading, the wait after it),
# the rate of the reading alone, and the wall time of each run with their ratio.
# A benchmark, not a test: on a shared machine only the ratios of one run mean something.
#   bench/fldigi-speed.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
sweep_bin=${1:-build}/sweep/varnock-sweep
for p in fldigi Xvfb xdotool; do
  command -v "$p" >/dev/null || { echo "fldigi-speed: $p not found: bash scripts/deps.sh" >&2; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The fox text at four SNRs, two seeds: 8 recordings of 25 s each.
"$sweep_bin" make --text sweep/suite/fox.txt --snr 10,0,-5,-10 --seeds 2 --out "$work/s" >/dev/null
for jobs in 1 2; do
  start=$(date +%s.%N)
  "$sweep_bin" run "$work/s" --decoder "j$jobs=fldigi:afc=off,squelch=off" -j "$jobs" >/dev/null 2>&1
  end=$(date +%s.%N)
  echo "$jobs $start $end" >>"$work/times"
done

python3 - "$work" <<'PY'
import json, pathlib, re, sys
work = pathlib.Path(sys.argv[1])
manifest = json.loads((work / "s" / "manifest.json").read_text())
audio = {r["id"]: r["duration_s"] for r in manifest["recordings"]}
walls = {}
for line in (work / "times").read_text().split("\n"):
    if line:
        jobs, start, end = line.split()
        walls[int(jobs)] = float(end) - float(start)
total = sum(audio.values())
print(f"{len(audio)} recordings, {total:.0f} s of audio")
for jobs in (1, 2):
    folder = work / "s" / f"j{jobs}"
    decode = sum(json.loads((folder / f"{i}.json").read_text())["seconds"] for i in audio)
    reading = sum(float(re.search(r"read in ([0-9.]+) s", (folder / f"{i}.err").read_text()).group(1)) for i in audio)
    print(f"-j {jobs}: wall {walls[jobs]:.1f} s, {total / walls[jobs]:.1f} x real time (fldigi starts included); "
          f"per worker {total / decode:.1f} x over whole decodes, {total / reading:.0f} x over the reading alone")
print(f"wall time -j 1 / -j 2: {walls[1] / walls[2]:.2f}")
PY
