#!/usr/bin/env bash
# The Debian packages, checked as a distribution would: built from the main stage's build
# with CPack, lintian without errors, the desktop entry and the AppStream metadata valid,
# the files listed, and the programs run from an unpacked copy (the version, the
# examples scored, each manual page rendered and covering every option, the window
# started from the menu entry's command on a virtual display). Installability is checked
# with apt's simulation, so the machine is left as it was.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD

(cd build && rm -f ./*.deb && cpack -G DEB >/dev/null)
runtime=$(ls build/varnock_*_amd64.deb)
dev=$(ls build/varnock-dev_*_amd64.deb)

echo "lintian:"
lintian --tag-display-limit 0 "$runtime" "$dev" 2>&1 | grep -v 'running with root privileges' | tee build/lintian.txt || true
if grep -q '^E: ' build/lintian.txt; then
  echo "package.sh: lintian reports errors" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$runtime" "$work/root"
dpkg-deb -x "$dev" "$work/root"
echo "Files of ${runtime#build/}:"
dpkg-deb -c "$runtime" | awk '$1 !~ /^d/ {print "  " $6}'
echo "Files of ${dev#build/}:"
dpkg-deb -c "$dev" | awk '$1 !~ /^d/ {print "  " $6}'

desktop-file-validate "$work/root/usr/share/applications/varnock.desktop"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/"*.metainfo.xml

bin=$work/root/usr/bin
version=$(sed -n 's/^project(Varnock VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
for program in varnock varnock-cli varnock-sweep; do
  got=$("$bin/$program" --version)
  [[ "$got" == "$program $version" ]] || { echo "package.sh: $program --version says '$got'" >&2; exit 1; }
done
want=$'Received                Chars  Errs     CER     BER\nexamples/decoder-a.txt    889     4  0.0045  0.0009'
got=$(LC_ALL=C "$bin/varnock-cli" examples/expected.txt examples/decoder-a.txt examples/decoder-b.txt | head -2)
[[ "$got" == "$want" ]] || { echo "package.sh: the packaged varnock-cli scored the examples as" >&2; echo "$got" >&2; exit 1; }

# Each manual page renders without warnings and names every option its program's --help lists.
for page in "$work/root/usr/share/man/man1/"*.1.gz; do
  program=$(basename "$page" .1.gz)
  warnings=$(man --warnings -l "$page" 2>&1 >/dev/null || true)
  [[ -z "$warnings" ]] || { echo "package.sh: man -l $page: $warnings" >&2; exit 1; }
  text=$(zcat "$page")
  helps=("$("$bin/$program" --help)")
  if [[ "$program" == varnock-sweep ]]; then
    for sub in $("$bin/$program" --help | sed -n 's/^  \([a-z]\+\)  .*/\1/p'); do
      helps+=("$("$bin/$program" "$sub" --help)")
    done
  fi
  # The options as the help lists them: at the start of an indented line.
  options=$(printf '%s\n' "${helps[@]}" | grep -oE -- '^ +(-[a-zA-Z],)?--[a-z][a-z-]*' |
    grep -o -- '--[a-z-]*' | sort -u || true)
  for option in $options; do
    [[ "$option" == --help ]] && continue
    grep -qF -- "${option//-/\\-}" <<<"$text" ||
      { echo "package.sh: man page of $program does not mention $option" >&2; exit 1; }
  done
  echo "man $program: rendered, every option described"
done

# The window, started as the menu entry starts it.
command=$(sed -n 's/^Exec=//p' "$work/root/usr/share/applications/varnock.desktop")
status=0
PATH="$bin:$PATH" timeout 5 xvfb-run -a $command >/dev/null 2>&1 || status=$?
[[ $status -eq 124 ]] || { echo "package.sh: '$command' ended ($status) instead of showing its window" >&2; exit 1; }
echo "menu entry: '$command' opened the window and kept it open"

apt-get install --simulate --no-install-recommends "$root/$runtime" "$root/$dev" >/dev/null
echo "package.sh: ${runtime#build/} and ${dev#build/} build, check and install cleanly"
