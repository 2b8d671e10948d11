#!/usr/bin/env bash
# Builds Varnock (the window, varnock-cli and varnock-sweep) and starts its window.
set -euo pipefail
cd "$(dirname "$0")/.."
# The window needs a screen; say so before spending time on a build.
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "varnock: no display found (DISPLAY and WAYLAND_DISPLAY are unset)." >&2
  echo "Run this on a desktop, or under a virtual one: xvfb-run -a $0" >&2
  exit 1
fi
bash scripts/deps.sh run
# The tests are the test command's: nothing here needs their libraries.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNOCK_BUILD_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)" --target varnock varnock-cli varnock-sweep
exec build/ui/varnock "$@"
