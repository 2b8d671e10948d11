#!/usr/bin/env bash
# Installs the Debian packages Varnock needs: `deps.sh run` what building and running the
# programs needs, `deps.sh test` (the default) that and what the whole test suite adds.
# Idempotent: when everything is present it only asks dpkg and `locale -a` and returns.
set -euo pipefail

what=${1:-test}

# Building and running the window, varnock-cli and varnock-sweep.
run_packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev fonts-liberation
  libcli11-dev nlohmann-json3-dev
  libsndfile1-dev nettle-dev
)

# What the test suite adds: test and benchmark libraries, a second compiler with the
# fuzzer and sanitizers, a virtual display and a browser, the signal checks (liquid-dsp)
# and real RTTY decoders (minimodem; fldigi, whose window xdotool drives), the locale with a
# decimal comma, the Debian package and its icons, the Windows cross build (m4 for nettle's
# assembly, icoutils for the window's icon) with Wine and pictures of its window
# (imagemagick), and the WebAssembly build with Node.js.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth chromium python3-minimal
  libliquid-dev minimodem fldigi xdotool
  locales
  dpkg-dev fakeroot lintian desktop-file-utils appstream man-db librsvg2-bin
  g++-mingw-w64-x86-64-posix m4 make icoutils wine64 imagemagick zip
  emscripten nodejs
)

case "$what" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "Installing: ${missing[*]}" >&2
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# A locale with a decimal comma, for the tests of the regional number format.
if [[ "$what" == test ]] && ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "Generating locale de_DE.UTF-8" >&2
  grep -qx 'de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null ||
    echo 'de_DE.UTF-8 UTF-8' | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo[@]}" locale-gen >/dev/null
fi
