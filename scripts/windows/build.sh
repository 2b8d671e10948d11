#!/usr/bin/env bash
# Builds the Windows (64-bit) programs: the window varnock (on the Win32 API, no Qt),
# varnock-cli and, once sweep/ exists, varnock-sweep, cross-compiled with MinGW-w64
# (Release, no tests) into
# build-win/release. Checks that each .exe imports only Windows' own DLLs, so that it
# runs from a plain folder, and packs the programs with README.md, examples/ and the
# licences of the code linked into them as build-win/varnock-VERSION-win64.zip.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD

bash scripts/windows/deps.sh
deps=${VARNOCK_WIN_DEPS:-$root/build-win/deps}
build=$root/build-win/release
triple=x86_64-w64-mingw32

# Each program's folder and name, and its target.
programs=(ui/win32/varnock cli/varnock-cli)
targets=(varnock-win32 varnock-cli)
if [[ -d sweep ]]; then
  programs+=(sweep/varnock-sweep)
  targets+=(varnock-sweep)
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-x86_64.cmake" \
  -DVARNOCK_WIN_DEPS="$deps" -DVARNOCK_BUILD_UI=OFF -DVARNOCK_BUILD_CLI=ON \
  -DVARNOCK_BUILD_TESTS=OFF -DVARNOCK_BUILD_BENCH=OFF -DVARNOCK_BUILD_FUZZ=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

# Windows' own DLLs; anything else (libstdc++-6.dll, libwinpthread-1.dll, a library's
# DLL) would have to be shipped beside the .exe.
system_dlls='^(kernel32|user32|gdi32|comctl32|advapi32|shell32|ole32|oleaut32|ws2_32|bcrypt|ntdll|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+)\.dll$'
for program in "${programs[@]}"; do
  exe=$build/$program.exe
  dlls=$("$triple-objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
  others=$(grep -v -i -E "$system_dlls" <<<"$dlls" || true)
  if [[ -n "$others" ]]; then
    echo "windows/build.sh: ${exe#"$root"/} needs DLLs that Windows lacks:" $others >&2
    exit 1
  fi
  echo "${program##*/}.exe imports only:" $dlls
done

version=$(sed -n 's/^project(Varnock VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=varnock-$version-win64
stage=$root/build-win/package/$name
rm -rf "$root/build-win/package"
mkdir -p "$stage/licenses"
for program in "${programs[@]}"; do
  # Stripped copies: the symbols stay in build-win/release for debugging.
  "$triple-strip" -o "$stage/${program##*/}.exe" "$build/$program.exe"
done
cp README.md "$stage/"
cp -r examples "$stage/"
# Linked into every .exe: the GCC runtime and libstdc++ (GPL with the runtime library
# exception) and the MinGW-w64 runtime with winpthreads, whose notices must travel with
# the binaries.
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licenses/gcc-runtime.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$stage/licenses/mingw-w64.txt"
# varnock-sweep links libsndfile, the Xiph libraries and nettle too; their exact Debian
# source packages are named beside their licences.
if [[ -d sweep ]]; then
  for lib in "$deps"/share/doc/*/copyright; do
    cp "$lib" "$stage/licenses/$(basename "$(dirname "$lib")").txt"
  done
  cp "$deps/SOURCES.txt" "$stage/licenses/SOURCES.txt"
fi

zip=$root/build-win/$name.zip
rm -f "$zip"
(cd "$root/build-win/package" && zip -q -r -X "$zip" "$name")
echo "Wrote ${zip#"$root"/}"
