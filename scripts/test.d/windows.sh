#!/usr/bin/env bash
# The Windows build under Wine: the command-line tests (tests/cli, built natively) run
# against varnock-cli.exe from scripts/windows/build.sh, and the core's tests (and those of
# what the windows share), built with MinGW-w64 too, run as Windows programs, which checks
# the kernel dispatch and every kernel the CPU has under Windows' calling convention and
# run-time library.
#
# Wine runs in a prefix of its own (build-win/wine, see scripts/windows/wine.sh), quietly,
# without a display, and
# never offers to download Mono or Gecko; its first start is bounded in time, one
# wineserver serves the whole stage and is stopped at the end, however the stage ends.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD

source scripts/windows/wine.sh

bash scripts/windows/build.sh

jobs=$(nproc)
unset DISPLAY WAYLAND_DISPLAY
start_wine
timeout 60 "$wine" "$root/build-win/release/cli/varnock-cli.exe" --version >/dev/null || {
  echo "windows.sh: varnock-cli.exe does not start under Wine" >&2
  exit 1
}

# The test suite starts this in place of the native binary.
runner=$root/build-win/cli-tests/varnock-cli-under-wine
mkdir -p "$(dirname "$runner")"
{
  echo '#!/bin/sh'
  echo '# varnock-cli.exe under Wine, for the command-line tests (made by scripts/test.d/windows.sh).'
  printf "export WINEPREFIX='%s' WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='\n" "$WINEPREFIX"
  cat <<'EOF'
# Wine reads arguments and file names in the character set of the C library's locale,
# which for C is 7-bit ASCII (it makes "ä" into "C$"); C.UTF-8 is that locale in UTF-8.
case "${LC_ALL-}" in C | POSIX) export LC_ALL=C.UTF-8 ;; esac
case "${LC_CTYPE-}" in C | POSIX) export LC_CTYPE=C.UTF-8 ;; esac
case "${LANG-}" in C | POSIX) export LANG=C.UTF-8 ;; esac
EOF
  printf "exec '%s' '%s' \"\$@\"\n" "$wine" "$root/build-win/release/cli/varnock-cli.exe"
} >"$runner"
chmod +x "$runner"

cmake -S . -B build-win/cli-tests -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVARNOCK_BUILD_UI=OFF -DVARNOCK_BUILD_CLI=OFF -DVARNOCK_CLI_COMMAND="$runner" >/dev/null
cmake --build build-win/cli-tests -j "$jobs" --target varnock_cli_tests
# Left out, as they check what Windows does not have or Wine cannot show:
# - a colour test that runs the tool on a pseudo-terminal: Wine's console draws its own
#   screen there (cursor moves for spaces, lines cut at 80 columns), so the text the test
#   looks for never comes through as written;
# - a file named r<b>&"'.txt: Windows allows none of < > " in a name;
# - LC_NUMERIC apart from LANG: Windows has regional settings instead, which Wine takes
#   from LC_ALL or LANG;
# - file names with control characters or bytes that are not UTF-8 (OddNames...): Windows
#   allows neither;
# - what the test runner does with POSIX calls around the program it starts, which Wine
#   does not pass on to a Windows program: symbolic and hard links, /dev/full, a closed
#   descriptor, a broken pipe's SIGPIPE, limits on file size and address space, and
#   standard input redirected from a file (which Windows cannot tell apart by identity),
#   a symbolic link made on the Linux side (a plain file to a program under Wine);
# - device nodes, FIFOs, /dev/zero and /dev/stdin, which Windows does not have.
windows_lacks='^(CliDiff\.ColoursOnATerminalUnlessTheEnvironmentSaysNo'
windows_lacks+='|CliHtml\.OneSectionPerFileWithAnOverviewAndEscapedNames'
windows_lacks+='|Cli/SeparatorTest\.FollowsTheRegionalSettings/LcNumeric.*'
windows_lacks+='|CliFileNames\.OddNamesShowTheSameEscapedFormEverywhere|Cli/OutputFailure\..*|CliOutOfMemory\..*'
windows_lacks+='|CliSpecialInputs\..*'
windows_lacks+='|CliReportTarget\.(AFailedOrInterruptedWriteLeavesTheOldReportWhole|WritesIntoADeviceOrFifoAndNeverReplacesIt'
windows_lacks+='|RefusesStandardInputRedirectedFromTheTarget|WritesThroughASymbolicLinkToAReport))$'
# One at a time: Wine keeps the regional settings in the prefix's registry and rewrites
# them whenever a program starts with another LANG, so two runs at once with different
# locales can read each other's decimal separator.
echo "Command-line tests against varnock-cli.exe under Wine:"
ctest --test-dir build-win/cli-tests -R '^Cli' -E "$windows_lacks" --output-on-failure \
  --timeout 300

# varnock-sweep.exe makes the standard suite sample for sample as the list in the tree
# (and so as the Linux build) has it.
echo "The standard suite from varnock-sweep.exe under Wine:"
rm -rf build-win/suite
timeout 900 "$wine" "$root/build-win/release/sweep/varnock-sweep.exe" make --suite standard --no-audio \
  --out "$root/build-win/suite" >/dev/null
python3 tests/sweep/cross/compare_digests.py build-win/suite/manifest.json sweep/suite/standard.sha256

cmake -S . -B build-win/core-tests -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-x86_64.cmake" \
  -DVARNOCK_WIN_DEPS="${VARNOCK_WIN_DEPS:-$root/build-win/deps}" -DVARNOCK_WINEPREFIX="$WINEPREFIX" \
  -DVARNOCK_BUILD_UI=OFF -DVARNOCK_BUILD_CLI=OFF -DVARNOCK_BUILD_SWEEP=OFF -DVARNOCK_BUILD_TESTS=ON \
  -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST >/dev/null
cmake --build build-win/core-tests -j "$jobs" --target varnock_core_tests varnock_ui_common_tests
echo "Core tests and the windows' shared layer as Windows programs under Wine:"
ctest --test-dir build-win/core-tests --output-on-failure -j "$jobs" --timeout 300
