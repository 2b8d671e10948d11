#!/usr/bin/env bash
# The browser page: builds varnock.html with Emscripten (build-wasm/web/varnock.html),
# holds the WebAssembly count against the native build's on the same generated inputs,
# times both at 20,000 realistic codes (printed, not judged), and drives the page in
# Debian's headless Chromium (playwright-core from npm, pinned by
# tests/browser/package-lock.json, using the installed browser; none is downloaded). The
# picture of the page after Compare is kept as build-wasm/web/varnock-page.png.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD

# Debian's emscripten runs its JavaScript tools with the Node modules Debian installs.
export NODE_PATH=/usr/share/nodejs
for tool in em++ emcmake node npm chromium; do
  command -v "$tool" >/dev/null || {
    echo "browser: $tool is missing (scripts/deps.sh installs what this stage needs)" >&2
    exit 1
  }
done
jobs=$(nproc)

# The native side is the main stage's build (configured as scripts/test.sh does).
echo "browser: the native count and command line (build)..."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNOCK_BUILD_UI=ON -DVARNOCK_BUILD_TESTS=ON >/dev/null
cmake --build build -j "$jobs" --target varnock-cli varnock_cross_count
echo "browser: building the page (build-wasm)..."
emcmake cmake -S . -B build-wasm -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNOCK_BUILD_UI=OFF \
  -DVARNOCK_BUILD_CLI=OFF -DVARNOCK_BUILD_TESTS=OFF >/dev/null
cmake --build build-wasm -j "$jobs" --target varnock_page varnock_cross_count
page=build-wasm/web/varnock.html
echo "browser: $page, $(stat -c %s "$page") bytes"

# The same inputs counted natively and under Node.js: every line must be the same.
out=build-wasm/cross-count
mkdir -p "$out"
build/tests/browser/varnock_cross_count >"$out/native.txt"
node build-wasm/web/cross-count/varnock_cross_count.js >"$out/wasm.txt"
if ! cmp -s "$out/native.txt" "$out/wasm.txt"; then
  diff "$out/native.txt" "$out/wasm.txt" | head -n 20 >&2
  echo "browser: the WebAssembly build counts differently from the native one (see $out/)" >&2
  exit 1
fi
echo "browser: the WebAssembly count equals the native one on $(wc -l <"$out/native.txt") lines of inputs"

# Speed: the count at 20,000 realistic codes in the page's module under Node.js and in the
# native build, side by side, on the same codes (each the best of 15 rounds of 50 counts).
# A benchmark, not a check: the figures are printed against the target of 3 times the
# native time and never fail the stage: timings on a shared machine are noise, and the
# module's speed also differs from one Node.js process to the next (by up to half), so
# three processes are shown.
build/tests/browser/varnock_cross_count --write "$out/realistic-20000.bin"
for _ in 1 2 3; do
  native=$(build/tests/browser/varnock_cross_count --time "$out/realistic-20000.bin")
  wasm=$(node tests/browser/speed.mjs "$root/build-wasm/web/varnock_wasm.js" "$out/realistic-20000.bin")
  node -e '
    const [n, w] = process.argv.slice(1).map(JSON.parse);
    const ratio = w.microseconds / n.microseconds;
    console.log(`browser: count at 20,000 realistic codes: native ${n.microseconds} us (${n.kernel}), ` +
      `page module ${w.microseconds} us: ${ratio.toFixed(2)} x (target: at most 3 x)`);
  ' "$native" "$wasm"
done

# The page in Chromium. npm ci only when the lock changed, so later runs need no network.
driver=build-wasm/browser-test
mkdir -p "$driver"
cp tests/browser/package.json tests/browser/package-lock.json tests/browser/page.test.mjs "$driver/"
stamp=$(sha256sum tests/browser/package-lock.json | cut -d' ' -f1)
if [[ ! -d $driver/node_modules/playwright-core || "$(cat "$driver/.lock-stamp" 2>/dev/null)" != "$stamp" ]]; then
  (cd "$driver" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --prefer-offline)
  echo "$stamp" >"$driver/.lock-stamp"
fi
cli_line=$(build/cli/varnock-cli examples/expected.txt examples/decoder-c.txt)
(cd "$driver" &&
  VARNOCK_PAGE="$root/$page" VARNOCK_EXAMPLES="$root/examples" VARNOCK_CLI_LINE="$cli_line" \
  VARNOCK_SCREENSHOT="$root/build-wasm/web/varnock-page.png" \
  VARNOCK_CODES="$root/$out/realistic-20000.bin" VARNOCK_NATIVE="$native" \
  node --test --test-reporter=tap page.test.mjs)
echo "browser: picture of the page after Compare: build-wasm/web/varnock-page.png"
