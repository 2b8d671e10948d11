#!/usr/bin/env bash
# Cross-builds, as static MinGW-w64 libraries, what the Windows build needs and Debian
# ships no Windows build of: libsndfile with FLAC (its build enables FLAC only together
# with Ogg, Vorbis and Opus, so all five), nettle for SHA-256, and GoogleTest for the
# core's tests under Wine. Sources are Debian 12's own source packages (with Debian's
# patches), fetched through a private apt state so the system's apt lists stay as they
# are. Everything goes into one prefix, build-win/deps (or $VARNOCK_WIN_DEPS), which the
# toolchain file searches.
#
# Idempotent: when the prefix was built by this same script and toolchain file it only
# checks and returns, without the network. A changed script or toolchain file, or a
# changed version below, rebuilds the prefix from scratch.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD

# The source packages, pinned so that a Windows release is reproducible. When Debian
# replaces one (a point release or a security update), apt says the version is not
# found: put the new one here (`apt-cache showsrc` with this script's sources lists it).
sources=(
  libogg=1.3.5-3
  flac=1.4.2+ds-2
  libvorbis=1.3.7-1
  opus=1.3.1-3
  libsndfile=1.2.0-1+deb12u1
  nettle=3.8.1-2
)

# The Debian packages this needs, beyond what scripts/deps.sh installs for the native
# build (cmake, ninja-build, googletest through libgtest-dev): the cross compiler, apt's
# source tools (dpkg-dev) and m4 for nettle's assembly.
needed=(g++-mingw-w64-x86-64-posix dpkg-dev m4 make cmake ninja-build googletest)
missing=()
for p in "${needed[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "windows/deps.sh: missing Debian packages: ${missing[*]} (scripts/deps.sh installs them)" >&2
  exit 1
fi

prefix=${VARNOCK_WIN_DEPS:-$root/build-win/deps}
mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)
work=$prefix.work  # downloads, private apt state, and (while building) sources and build trees
toolchain=$root/cmake/toolchains/mingw-w64-x86_64.cmake
triple=x86_64-w64-mingw32
jobs=$(nproc)
# The builds run inside this project's work tree: keep git (opus asks it for a version)
# from finding the project's repository.
export GIT_CEILING_DIRECTORIES=$(dirname "$prefix")
version_of() { dpkg-query -W -f='${Version}' "$1"; }
compiler="g++-mingw-w64-x86-64-posix=$(version_of g++-mingw-w64-x86-64-posix)"
crt="mingw-w64-x86-64-dev=$(version_of mingw-w64-x86-64-dev)"
gtest_version=$(version_of googletest)

# What the prefix is built from; any change starts it again.
recipe=$( { printf '%s\n' "${sources[@]}" "googletest=$gtest_version";
            echo "$compiler $crt";
            sha256sum "$root/scripts/windows/deps.sh" "$toolchain" | cut -d' ' -f1; } | sha256sum | cut -d' ' -f1)
stamps=$prefix/.stamps
if [[ "$(cat "$stamps/recipe" 2>/dev/null)" != "$recipe" ]]; then
  if [[ -d $stamps ]]; then
    echo "windows/deps.sh: recipe changed, rebuilding $prefix" >&2
    find "$prefix" -mindepth 1 -delete
  elif [[ -n "$(ls -A "$prefix")" ]]; then
    echo "windows/deps.sh: $prefix is not empty and not a prefix of this script's" >&2
    exit 1
  fi
  mkdir -p "$stamps"
  echo "$recipe" >"$stamps/recipe"
fi
done_already() { [[ -e "$stamps/$1" ]]; }
mark_done() { touch "$stamps/$1"; }

# apt with this project's deb-src list and its own lists and cache (as root, apt's
# download sandbox user cannot write into this folder, so it is not used).
apt_opts=(
  -o Dir::Etc::sourcelist="$root/scripts/windows/debian-sources.list"
  -o Dir::Etc::sourceparts=-
  -o Dir::State::Lists="$work/apt/lists"
  -o Dir::Cache="$work/apt/cache"
  -o APT::Sandbox::User=root
  -q
)
apt_updated=false
fetch() {  # fetch NAME=VERSION: download and unpack (Debian patches applied) into $work/src
  local pinned=$1 name=${1%%=*}
  mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/downloads"
  if ! $apt_updated; then
    apt-get "${apt_opts[@]}" update >/dev/null
    apt_updated=true
  fi
  rm -rf "$work/src" && mkdir -p "$work/src"
  (cd "$work/downloads" && apt-get "${apt_opts[@]}" --download-only source "$pinned" >/dev/null)
  local dsc=${name}_${pinned#*=}.dsc
  # apt has checked the files against the archive's signed index; dpkg-source checks
  # them against the .dsc and applies Debian's patches.
  dpkg-source -x "$work/downloads/$dsc" "$work/src/$name" >/dev/null 2>"$work/$name.unpack.log" ||
    { cat "$work/$name.unpack.log" >&2; return 1; }
  # The .dsc names the hashes of all the package's files: its own hash is the record.
  (cd "$work/downloads" && sha256sum "$dsc") >"$stamps/$name.sha256"
}

cmake_common=(
  -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain"
  -DVARNOCK_WIN_DEPS="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix"
  -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF
)
cmake_build() {  # cmake_build NAME SOURCE_DIR [options...]
  local name=$1 src=$2
  shift 2
  # From the work folder: some builds ask git about the folder they are started in.
  (cd "$work" && cmake -S "$src" -B "$work/build/$name" "${cmake_common[@]}" "$@") \
    >"$work/$name.configure.log" 2>&1 ||
    { tail -n 30 "$work/$name.configure.log" >&2; return 1; }
  cmake --build "$work/build/$name" -j "$jobs" >"$work/$name.build.log" 2>&1 ||
    { tail -n 30 "$work/$name.build.log" >&2; return 1; }
  cmake --install "$work/build/$name" >/dev/null
}

build_libogg() {
  cmake_build libogg "$work/src/libogg" -DINSTALL_DOCS=OFF
}
# Stack protection is left off below: in a static MinGW library it needs libssp in every
# program that links the library.
build_flac() {
  cmake_build flac "$work/src/flac" -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF \
    -DBUILD_EXAMPLES=OFF -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF -DWITH_OGG=ON \
    -DWITH_STACK_PROTECTOR=OFF -DWITH_FORTIFY_SOURCE=OFF
}
build_libvorbis() {
  cmake_build libvorbis "$work/src/libvorbis"
}
build_opus() {
  # The 1.3.1 release archive lacks a file its CMakeLists.txt includes, which only picks
  # a default build type; the build type is given here, so an empty one stands in.
  [[ -e "$work/src/opus/opus_buildtype.cmake" ]] || : >"$work/src/opus/opus_buildtype.cmake"
  cmake_build opus "$work/src/opus" -DOPUS_STACK_PROTECTOR=OFF -DOPUS_BUILD_PROGRAMS=OFF
}
build_libsndfile() {
  # MPEG would need LAME and mpg123 too; nothing here writes MP3.
  cmake_build libsndfile "$work/src/libsndfile" -DCMAKE_FIND_PACKAGE_PREFER_CONFIG=ON \
    -DENABLE_EXTERNAL_LIBS=ON -DENABLE_MPEG=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF \
    -DENABLE_CPACK=OFF -DINSTALL_MANPAGES=OFF -DENABLE_PACKAGE_CONFIG=ON
  # libsndfile quietly leaves FLAC out when any of the four libraries is not found.
  grep -q '^#define HAVE_EXTERNAL_XIPH_LIBS 1' "$work/build/libsndfile/src/config.h" || {
    echo "windows/deps.sh: libsndfile was configured without FLAC, Vorbis and Opus" >&2
    grep -i -E 'ogg|flac|vorbis|opus' "$work/libsndfile.configure.log" >&2 || true
    return 1
  }
}
build_nettle() {
  # Hashes and ciphers only: public-key algorithms would need GMP. The "fat" build keeps
  # the assembly for every x86-64 CPU and picks it at run time (SHA-NI where there is one).
  # Debian's patch touches configure and aclocal.m4; with config.h.in left older, make
  # would run autoheader. Patched and generated files are equally new.
  (cd "$work/src/nettle" && touch aclocal.m4 configure stamp-h.in config.h.in)
  mkdir -p "$work/build/nettle"
  (
    cd "$work/build/nettle"
    "$work/src/nettle/configure" --host="$triple" CC="$triple-gcc-posix" \
      --prefix="$prefix" --disable-shared --enable-static --disable-public-key \
      --disable-documentation --disable-openssl --enable-fat >"$work/nettle.configure.log" 2>&1 ||
      { tail -n 30 "$work/nettle.configure.log" >&2; exit 1; }
    make -j "$jobs" >"$work/nettle.build.log" 2>&1 || { tail -n 30 "$work/nettle.build.log" >&2; exit 1; }
    make install >/dev/null
  )
}

for pinned in "${sources[@]}"; do
  name=${pinned%%=*}
  version=${pinned#*=}
  if done_already "$name"; then continue; fi
  echo "windows/deps.sh: building $name $version" >&2
  fetch "$pinned"
  "build_${name}"
  # Its licence, which has to ship with any program that links it (windows/build.sh).
  install -D -m 644 "$work/src/$name/debian/copyright" "$prefix/share/doc/$name/copyright"
  rm -rf "$work/src" "$work/build"
  mark_done "$name"
done

if ! done_already googletest; then
  echo "windows/deps.sh: building googletest $gtest_version (from /usr/src/googletest)" >&2
  # gmock too: its CMake package is what find_package(GTest) needs for the gmock targets.
  cmake_build googletest /usr/src/googletest -DBUILD_GMOCK=ON
  rm -rf "$work/build"
  mark_done googletest
fi

# The header-only CLI11 and nlohmann_json, as Debian installs them: their package files
# place the headers relative to themselves, so links into the prefix give include paths
# inside the prefix rather than /usr/include.
for link in include/CLI include/nlohmann share/cmake/CLI11 share/cmake/nlohmann_json; do
  [[ -e /usr/$link ]] || {
    echo "windows/deps.sh: /usr/$link is missing (libcli11-dev, nlohmann-json3-dev)" >&2
    exit 1
  }
  mkdir -p "$(dirname "$prefix/$link")"
  [[ -L $prefix/$link ]] || ln -s "/usr/$link" "$prefix/$link"
done

# What the prefix holds, for the release notes.
{
  echo "# Built by scripts/windows/deps.sh with the Debian packages $compiler, $crt"
  echo "# Debian 12 source packages:"
  printf '%s\n' "${sources[@]}"
  echo "# From the Debian package googletest (/usr/src/googletest):"
  echo "googletest=$gtest_version"
  echo "# Header-only, from the Debian packages:"
  echo "libcli11-dev=$(version_of libcli11-dev)"
  echo "nlohmann-json3-dev=$(version_of nlohmann-json3-dev)"
  echo "# Files:"
  cat "$stamps"/*.sha256
} >"$prefix/SOURCES.txt.new"
mv "$prefix/SOURCES.txt.new" "$prefix/SOURCES.txt"
