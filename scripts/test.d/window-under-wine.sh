#!/usr/bin/env bash
# The Win32 window under Wine, as a user would use it: varnock.exe from the Windows zip
# (scripts/windows/build.sh) runs on a virtual display, and a test robot, a Windows
# program too (tests/win32/WindowDriver.cpp), drives it from outside through its controls
# and checks a table of cases, then again under German regional settings. Leaves a picture
# of the window after Compare in build-win/window/varnock-win32.png.
#
# Wine's prefix (build-win/wine) and its set-up are shared with windows.sh.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD

source scripts/windows/wine.sh
out=$root/build-win/window

if [[ "${1-}" != --on-display ]]; then
  bash scripts/windows/build.sh >/dev/null
  cmake -S . -B build-win/window-tests -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-x86_64.cmake" \
    -DVARNOCK_WIN_DEPS="${VARNOCK_WIN_DEPS:-$root/build-win/deps}" \
    -DVARNOCK_BUILD_UI=OFF -DVARNOCK_BUILD_CLI=OFF -DVARNOCK_BUILD_SWEEP=OFF -DVARNOCK_BUILD_TESTS=ON >/dev/null
  cmake --build build-win/window-tests -j "$(nproc)" --target varnock_window_driver
  # A display of its own; no window manager, so Wine draws the frames itself (below).
  exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" bash "$0" --on-display
fi

start_wine
rm -rf "$out"
mkdir -p "$out"
version=$(sed -n 's/^project(Varnock VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
package=$root/build-win/package/varnock-$version-win64
driver=$root/build-win/window-tests/tests/win32/varnock_window_driver.exe
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }
# Without a window manager Wine leaves frames and captions to one that is not there;
# told that none will come, it draws them as Windows does.
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null

# The line varnock-cli prints for the same printout.
cli_line=$(cd "$package" && LANG=C.UTF-8 timeout 60 "$wine" varnock-cli.exe examples/expected.txt examples/decoder-a.txt)

# The robot's report goes to a file: the window it starts holds on to its output.
status=0
LANG=C.UTF-8 timeout 600 "$wine" "$driver" main "$(windows_path "$package/varnock.exe")" \
  "$(windows_path "$package/examples")" "$cli_line" >"$out/driver.txt" 2>&1 || status=$?
cat "$out/driver.txt"
if read -r x y width height process < <(sed -n 's/^window: //p' "$out/driver.txt"); then
  import -window root -crop "${width}x${height}+${x}+${y}" "$out/varnock-win32.png"
  echo "Picture of the window after Compare: ${out#"$root"/}/varnock-win32.png"
  timeout 60 "$wine" "$driver" close "$process" || status=1
fi

# The regional settings come from LANG when a program starts.
LANG=de_DE.UTF-8 timeout 300 "$wine" "$driver" german "$(windows_path "$package/varnock.exe")" \
  >"$out/driver-german.txt" 2>&1 || status=1
cat "$out/driver-german.txt"
exit "$status"
