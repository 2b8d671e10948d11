// The count at 20,000 realistic codes in the page's own WebAssembly module (the .js that
// varnock.html inlines), run under Node.js, timed as the native build times it
// (varnock_cross_count --time): the best of 15 rounds of 50 counts on one thread.
//   node speed.mjs MODULE.js CODES.bin  ->  one JSON line
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';

const [modulePath, codesPath] = process.argv.slice(2);
const VarnockModule = createRequire(import.meta.url)(modulePath);
const core = await VarnockModule();

const file = readFileSync(codesPath);
const sizes = new Uint32Array(file.buffer.slice(file.byteOffset, file.byteOffset + 8));
const expected = file.subarray(8, 8 + sizes[0]);
const received = file.subarray(8 + sizes[0], 8 + sizes[0] + sizes[1]);

const calls = 50;
let best = Infinity;
let errors = -1;
for (let round = 0; round < 15; ++round) {
  const start = performance.now();
  errors = core.countCodes(expected, received, calls);
  best = Math.min(best, ((performance.now() - start) * 1000) / calls);
}
console.log(JSON.stringify({ codes: sizes[0], errors, microseconds: Number(best.toFixed(1)) }));
