#!/usr/bin/env bash
# Installs the main stage's build into a temporary prefix and builds and runs a small
# project of someone else's against it: find_package(Varnock), Varnock::core, the headers.
set -euo pipefail
cd "$(dirname "$0")/../.."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install build --prefix "$prefix" >/dev/null

for program in varnock varnock-cli varnock-sweep; do
  [[ -x "$prefix/bin/$program" ]] || { echo "install: $program missing from bin/" >&2; exit 1; }
done
for header in Varnock.h Version.h TextToBaudot.h ErrorCount.h Rates.h Alignment.h Marks.h Text.h; do
  [[ -f "$prefix/include/varnock/$header" ]] || { echo "install: include/varnock/$header missing" >&2; exit 1; }
done
# The engine's own headers stay inside.
if [[ -e "$prefix/include/varnock/Lcs.h" || -e "$prefix/include/lcs" ]]; then
  echo "install: internal headers were installed" >&2
  exit 1
fi

cmake -S tests/install/consumer -B "$work/consumer" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/consumer" >/dev/null
got=$("$work/consumer/consumer")
want=$'Chars: 20     Errs: 1     CER: 0.0500     BER: 0.0102\n0.1.0 0.1.0'
if [[ "$got" != "$want" ]]; then
  echo "install: the consumer printed" >&2
  echo "$got" >&2
  exit 1
fi
# A version the package does not offer is refused.
sed 's/find_package(Varnock 0.1 REQUIRED)/find_package(Varnock 9.0 REQUIRED)/' \
  tests/install/consumer/CMakeLists.txt >"$work/CMakeLists.txt"
cp tests/install/consumer/main.cpp "$work/"
if cmake -S "$work" -B "$work/too-new" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null 2>&1; then
  echo "install: find_package(Varnock 9.0) was accepted" >&2
  exit 1
fi
echo "install: the installed core builds and scores in a project of its own"
