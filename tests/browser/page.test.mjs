// varnock.html in Debian's headless Chromium, opened from file:// with no network, driven
// as a person would: typing and pasting into the boxes, opening files, clicking Compare,
// reading the status line, the message box and the selection.
//
// Run by scripts/test.d/browser.sh, which gives (environment):
//   VARNOCK_PAGE        the built varnock.html
//   VARNOCK_EXAMPLES    the examples/ folder
//   VARNOCK_CLI_LINE    varnock-cli's line for examples/expected.txt against decoder-c.txt
//   VARNOCK_SCREENSHOT  where to save the picture of the page after Compare
//   VARNOCK_CODES       the realistic 20,000-code input, and
//   VARNOCK_NATIVE      the native build's timing of it (varnock_cross_count --time)
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { chromium } from 'playwright-core';

const pageUrl = pathToFileURL(process.env.VARNOCK_PAGE).href;
const examples = process.env.VARNOCK_EXAMPLES;
const cliLine = process.env.VARNOCK_CLI_LINE;
const screenshot = process.env.VARNOCK_SCREENSHOT;
const readExample = (name) => readFileSync(join(examples, name), 'latin1');

let browser;
before(async () => {
  browser = await chromium.launch({
    executablePath: process.env.VARNOCK_CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--no-first-run'],
  });
});
after(async () => {
  await browser?.close();
});

// A fresh page in the given browser language, with every request that is not the page's
// own (file:, or the worker's blob:) recorded and refused.
async function OpenPage(locale = 'en-US') {
  const context = await browser.newContext({ locale, viewport: { width: 1200, height: 900 } });
  const page = await context.newPage();
  const foreign = [];
  await context.route(/^(?!file:|blob:|data:)/, (route) => {
    foreign.push(route.request().url());
    return route.abort();
  });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(pageUrl);
  await page.waitForSelector('html[data-ready="true"]', { timeout: 30000 });
  return { page, context, foreign, errors };
}

const status = (page) => page.locator('#Label1').textContent();

async function Compare(page) {
  await page.click('#Button1');
  // The status line is cleared at once and filled (or left empty, on a failure) after.
  await page.waitForFunction(() => document.querySelector('#Label1').textContent !== '' ||
    document.querySelector('#MessageBox').open, null, { timeout: 60000 });
  return status(page);
}

describe('varnock.html', () => {
  test('opens as the window does, and fetches nothing', async () => {
    const { page, context, foreign, errors } = await OpenPage();
    assert.equal(await page.locator('#Panel1 .caption').textContent(), '  Expected');
    assert.equal(await page.locator('#Panel2 .caption').textContent(), '  Received');
    assert.equal(await page.locator('#Button1').textContent(), 'Compare');
    assert.equal(await status(page), 'Ready');
    assert.equal(await page.locator('#Splitter1').count(), 1);
    const expected = await page.locator('#RichEdit1').inputValue();
    assert.equal(expected.split('\n').length, 46);
    assert.match(expected, /^01234567890\nABCDEFGHIJKLMNOPQRSTUVWXYZ\nABCDEFGHIJKLMNOPQRSTUVWXYZ\nRYRYRYRYRYRYRYRY\n/);
    assert.equal(await page.locator('#RichEdit2').inputValue(), '');
    assert.deepEqual(foreign, []);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('the default text against an empty box: 904 of 904', async () => {
    const { page, context } = await OpenPage();
    assert.equal(await Compare(page), 'Chars: 904     Errs: 904     CER: 1.0000     BER: 1.0000');
    await context.close();
  });

  test('a decoder printout pasted in gives the command line\'s line, the marks and figures', async () => {
    const { page, context, foreign } = await OpenPage();
    await page.locator('#RichEdit1').fill(readExample('expected.txt'));
    await page.locator('#RichEdit2').fill(readExample('decoder-c.txt'));
    assert.equal(await Compare(page), cliLine);

    // The marks are varnock_html's, in the panel under the window.
    const marks = page.locator('#Marks');
    await marks.locator('pre.sent').waitFor();
    const garbled = marks.locator('pre.received span.g').first();
    assert.match(await garbled.getAttribute('title'), /^sent .+, received .+, \d bits?$/);
    assert.ok(await marks.locator('pre.sent span.m').count() > 0, 'missed characters marked');
    assert.ok(await marks.locator('pre.received span.x').count() > 0, 'extra characters marked');
    assert.match(await marks.locator('table.numbers').textContent(), /Errors \(garbled \+ missed\)18/);
    // The further figures in the status line's tooltip, as the window has them.
    const tooltip = await page.locator('#Label1').getAttribute('title');
    assert.match(tooltip, /^Characters sent: 889$/m);
    assert.match(tooltip, /^Missed: \d+$/m);
    assert.match(tooltip, /^Error bursts: \d+, the longest \d+$/m);

    await page.evaluate(() => document.querySelectorAll('.box').forEach((box) => { box.scrollTop = 0; }));
    await page.screenshot({ path: screenshot, fullPage: true });

    // Editing a box takes its marks away; the other keeps them, the status line its result.
    await page.locator('#RichEdit2').press('End');
    await page.keyboard.type('RY');
    assert.equal(await marks.locator('pre.received').isVisible(), false);
    assert.equal(await marks.locator('pre.sent').isVisible(), true);
    assert.equal(await status(page), cliLine);
    assert.deepEqual(foreign, []);
    await context.close();
  });

  // Typed or pasted characters without a Baudot code: the message, then the selection.
  const culprits = [
    { name: 'an e acute typed', box: '#RichEdit2', text: 'RYRY\nTHE QUICK \u00e9 FOX', how: 'type',
      message: 'Character not in Baudot table: 0xE9.', start: 15, end: 16 },
    { name: 'an emoji pasted (two UTF-16 units)', box: '#RichEdit2', text: 'CQ CQ \ud83d\ude00 DE', how: 'fill',
      message: 'Character not in Baudot table: 0x1A.', start: 6, end: 8 },
    { name: 'a tab in the expected box', box: '#RichEdit1', text: 'RYRY\tRYRY', how: 'fill',
      message: 'Character not in Baudot table: 0x09.', start: 4, end: 5 },
  ];
  for (const c of culprits) {
    test(`${c.name}: the message box, then the character selected`, async () => {
      const { page, context } = await OpenPage();
      const box = page.locator(c.box);
      if (c.how === 'type') {
        await box.click();
        await page.keyboard.type(c.text);
      } else {
        await box.fill(c.text);
      }
      await page.click('#Button1');
      const dialog = page.locator('#MessageBox');
      await dialog.waitFor({ state: 'visible' });
      assert.equal(await page.locator('#MessageBoxText').textContent(), c.message);
      assert.equal(await page.locator('#MessageBoxCaption').textContent(), 'Varnock');
      assert.equal(await status(page), '');
      await page.click('#MessageBoxOk');
      await dialog.waitFor({ state: 'hidden' });
      const selection = await box.evaluate((b) => ({
        focused: document.activeElement === b, start: b.selectionStart, end: b.selectionEnd,
      }));
      assert.deepEqual(selection, { focused: true, start: c.start, end: c.end });
      assert.equal(await page.locator('#Marks').isVisible(), false, 'a failure leaves no marks');
      await context.close();
    });
  }

  test('a German browser writes the rates with a decimal comma', async () => {
    const { page, context } = await OpenPage('de-DE');
    await page.locator('#RichEdit1').fill(readExample('expected.txt'));
    await page.locator('#RichEdit2').fill(readExample('decoder-c.txt'));
    assert.equal(await Compare(page), cliLine.replaceAll('.', ','));
    assert.match(await page.locator('#Label1').getAttribute('title'), /^Character error rate: 0,0202$/m);
    await context.close();
  });

  // Files opened into a box are read as the command line reads them.
  const files = [
    { name: 'UTF-8 with a byte-order mark', bytes: Buffer.from('\ufeffCAF\u00c9 RYRY\r\n', 'utf8'), text: 'CAF\u00c9 RYRY\n' },
    { name: 'UTF-16 little-endian', bytes: Buffer.from('\ufeffCAF\u00c9 RY', 'utf16le'), text: 'CAF\u00c9 RY' },
    { name: 'UTF-16 big-endian', bytes: Buffer.from('\ufeffCAF\u00c9 RY', 'utf16le').swap16(), text: 'CAF\u00c9 RY' },
    { name: 'Windows-1252', bytes: Buffer.from([0x43, 0x41, 0x46, 0xc9, 0x20, 0x80]), text: 'CAF\u00c9 \u20ac' },
  ];
  for (const f of files) {
    test(`a ${f.name} file opened into a box`, async () => {
      const { page, context } = await OpenPage();
      await page.locator('#Panel2 input[type=file]').setInputFiles({ name: 'printout.txt', mimeType: 'text/plain', buffer: f.bytes });
      await page.waitForFunction(() => document.querySelector('#RichEdit2').value !== '');
      assert.equal(await page.locator('#RichEdit2').inputValue(), f.text);
      await context.close();
    });
  }

  test('a file dropped on the expected box replaces its text', async () => {
    const { page, context } = await OpenPage();
    const transfer = await page.evaluateHandle((text) => {
      const dt = new DataTransfer();
      dt.items.add(new File([text], 'expected.txt', { type: 'text/plain' }));
      return dt;
    }, readExample('expected.txt'));
    await page.dispatchEvent('#RichEdit1', 'dragover', { dataTransfer: transfer });
    await page.dispatchEvent('#RichEdit1', 'drop', { dataTransfer: transfer });
    await page.waitForFunction(() => document.querySelector('#RichEdit1').value.startsWith('RYRY'));
    assert.equal(await page.locator('#RichEdit1').inputValue(), readExample('expected.txt').replaceAll('\r\n', '\n'));
    await context.close();
  });

  test('a long comparison leaves the page responsive', async (t) => {
    const { page, context } = await OpenPage();
    // 300,000 characters against a copy with every 50th character garbled, pasted in.
    await page.evaluate(() => {
      const sent = document.querySelector('#RichEdit1').value.repeat(300).slice(0, 300000);
      const received = [...sent].map((c, i) => (i % 50 === 7 && c !== '\n' ? 'Q' : c)).join('');
      for (const [id, text] of [['#RichEdit1', sent], ['#RichEdit2', received]]) {
        const box = document.querySelector(id);
        box.value = text;
        box.dispatchEvent(new Event('input'));
      }
    });
    const clicked = Date.now();
    await page.click('#Button1');
    // While the worker counts, the main thread still answers at once.
    const latencies = [];
    for (let k = 0; k < 5 && (await status(page)) === ''; ++k) {
      const started = Date.now();
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
      latencies.push(Date.now() - started);
    }
    await page.waitForFunction(() => document.querySelector('#Label1').textContent !== '', null, { timeout: 120000 });
    t.diagnostic(`Compare took ${Date.now() - clicked} ms; frames meanwhile: ${latencies} ms`);
    assert.match(await status(page), /^Chars: 271200     Errs: \d+     CER: /);
    assert.ok(latencies.length > 0, 'the comparison ended before the page was asked anything');
    assert.ok(latencies.every((ms) => ms < 1000), `frames during the comparison took ${latencies} ms`);
    await context.close();
  });

  // The page's own module in a worker, as the page runs it, timed inside the worker (the
  // best of 15 rounds of 50 counts); reported beside the native time, not judged here:
  // the stage judges the Node.js run of the same module.
  test('the count at 20,000 realistic codes in the page\'s worker', async (t) => {
    const native = JSON.parse(process.env.VARNOCK_NATIVE);
    const file = readFileSync(process.env.VARNOCK_CODES);
    const n = file.readUInt32LE(0), m = file.readUInt32LE(4);
    const codes = [[...file.subarray(8, 8 + n)], [...file.subarray(8 + n, 8 + n + m)]];
    const { page, context } = await OpenPage();
    const timed = await page.evaluate(async ([expected, received]) => {
      const code = document.getElementById('WorkerCode').textContent + `
        self.onmessage = async (event) => {
          const module = await core;  // the worker's own module (worker.js)
          const [e, r] = event.data.map((codes) => new Uint8Array(codes));
          let best = Infinity, errors = -1;
          for (let round = 0; round < 15; ++round) {
            const start = performance.now();
            errors = module.countCodes(e, r, 50);
            best = Math.min(best, (performance.now() - start) * 1000 / 50);
          }
          self.postMessage({ errors, microseconds: best });
        };`;
      const worker = new Worker(URL.createObjectURL(new Blob([code], { type: 'text/javascript' })));
      return new Promise((resolve) => {
        worker.onmessage = (event) => resolve(event.data);
        worker.postMessage([expected, received]);
      });
    }, codes);
    assert.equal(timed.errors, native.errors);
    t.diagnostic(`page's worker ${timed.microseconds.toFixed(1)} us, native ${native.microseconds} us ` +
      `(${native.kernel}): ${(timed.microseconds / native.microseconds).toFixed(2)} x`);
    await context.close();
  });
});
