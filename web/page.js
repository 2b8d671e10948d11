// The page's main thread: the window's behaviour (Compare, the status line, the message
// box and the offending character selected, the splitter, files opened or dropped into
// a box). Everything the core computes comes from the worker; the marks and figures are
// the HTML that varnock_html writes, shown as it comes.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);
  const expectedBox = $('RichEdit1');
  const receivedBox = $('RichEdit2');
  const button = $('Button1');
  const status = $('Label1');
  const marksHost = $('Marks');

  // The worker, from the code inlined in the page: no other file, works from file://.
  const workerCode = $('WorkerCode').textContent;
  const worker = new Worker(URL.createObjectURL(new Blob([workerCode], { type: 'text/javascript' })));
  const pending = new Map();
  let nextCall = 0;
  worker.onmessage = (event) => {
    const { id, value, failure } = event.data;
    const call = pending.get(id);
    pending.delete(id);
    if (failure !== undefined) call.reject(new Error(failure));
    else call.resolve(value);
  };
  worker.onerror = (event) => {
    event.preventDefault();
    for (const call of pending.values()) call.reject(new Error(event.message || 'The worker failed'));
    pending.clear();
  };
  function Core(call, ...args) {
    return new Promise((resolve, reject) => {
      const id = ++nextCall;
      pending.set(id, { resolve, reject });
      worker.postMessage({ id, call, args });
    });
  }

  // The decimal separator of the browser's language, as the window takes the regional one.
  function DecimalSeparator() {
    const part = new Intl.NumberFormat(navigator.language).formatToParts(0.5)
      .find((p) => p.type === 'decimal');
    return part ? part.value : '.';
  }

  // The message box, modal; resolves when closed.
  function WithFullStop(message) {
    return message === '' || /[.!?]$/.test(message) ? message : message + '.';
  }
  function ShowMessage(message) {
    const dialog = $('MessageBox');
    $('MessageBoxText').textContent = WithFullStop(message);
    return new Promise((resolve) => {
      dialog.addEventListener('close', () => resolve(), { once: true });
      dialog.showModal();
    });
  }

  // Marks and figures: varnock_html's HTML and style, kept apart from the window's own
  // style in a shadow root.
  const marks = marksHost.attachShadow({ mode: 'open' });
  const hostStyle = '<style>:host{display:block;padding:4px 24px 24px;background:#fff;' +
    'font:15px/1.45 "Liberation Sans",Arial,sans-serif;color:#1a1a1a}</style>';
  const reportStyle = Core('style');
  marksHost.hidden = true;

  function ClearMarks() {
    marks.innerHTML = '';
    marksHost.hidden = true;
    status.title = '';
    status.removeAttribute('aria-description');
  }

  async function ShowMarks(html) {
    marks.innerHTML = hostStyle + (await reportStyle) + '<h2>Where the errors are</h2>\n' + html;
    marksHost.hidden = false;
    // The status line's tooltip: the further figures, one "name: value" a line, read off
    // the figures table that varnock_html wrote.
    const table = marks.querySelector('table.numbers');
    const lines = table ? [...table.rows].map((row) =>
      [...row.cells].map((cell) => cell.textContent.replace(/\s+/g, ' ').trim()).join(': ')) : [];
    status.title = lines.join('\n');
    status.setAttribute('aria-description', lines.join('; '));
  }

  // Editing a box takes its marks away (they would sit on the wrong characters); the
  // other box keeps its own until the next Compare, as the status line keeps its result.
  const fileNames = new Map();
  function BoxEdited(box) {
    fileNames.delete(box.id);
    const pre = marks.querySelector(box === expectedBox ? 'pre.sent' : 'pre.received');
    if (pre) pre.parentElement.hidden = true;
  }
  expectedBox.addEventListener('input', () => BoxEdited(expectedBox));
  receivedBox.addEventListener('input', () => BoxEdited(receivedBox));

  // Compare: the window's Button1Click, with the work in the worker. A newer Compare
  // supersedes an older one still running.
  let latest = 0;
  async function Compare() {
    const id = ++latest;
    status.textContent = '';
    ClearMarks();
    let result;
    try {
      result = await Core('compare', expectedBox.value, receivedBox.value, DecimalSeparator(),
        fileNames.get('RichEdit2') || 'the Received box');
    } catch (error) {
      if (id === latest) await ShowMessage(error.message);
      return;
    }
    if (id !== latest) return;
    if (result.message !== undefined) {
      await ShowMessage(result.message);
      if (result.box) SelectCharacter(result.box === 1 ? expectedBox : receivedBox, result.start, result.end);
      return;
    }
    status.textContent = result.summary;
    await ShowMarks(result.marks);
  }
  button.addEventListener('click', Compare);

  // Points at the culprit: selected, scrolled to, the caret there.
  function SelectCharacter(box, start, end) {
    box.blur();
    box.setSelectionRange(start, end);
    box.focus();
  }

  // Files opened or dropped into a box, read as the command line reads them.
  async function LoadFile(box, file) {
    try {
      const text = await Core('decodeFile', new Uint8Array(await file.arrayBuffer()));
      box.value = text;
      BoxEdited(box);
      fileNames.set(box.id, file.name);
    } catch (error) {
      await ShowMessage(error.message);
    }
  }
  for (const input of document.querySelectorAll('input[type=file]')) {
    input.addEventListener('change', () => {
      if (input.files.length) LoadFile($(input.dataset.box), input.files[0]);
      input.value = '';
    });
  }
  for (const box of [expectedBox, receivedBox]) {
    const hasFiles = (event) => [...event.dataTransfer.types].includes('Files');
    box.addEventListener('dragover', (event) => {
      if (!hasFiles(event)) return;
      event.preventDefault();
      event.dataTransfer.dropEffect = 'copy';
      box.classList.add('dropping');
    });
    box.addEventListener('dragleave', () => box.classList.remove('dropping'));
    box.addEventListener('drop', (event) => {
      box.classList.remove('dropping');
      if (!event.dataTransfer.files.length) return;  // dropped text: the browser's own way
      event.preventDefault();
      LoadFile(box, event.dataTransfer.files[0]);
    });
  }

  // The splitter: its handle sets the height of the Expected box.
  const splitter = $('Splitter1');
  splitter.addEventListener('pointerdown', (event) => {
    event.preventDefault();
    splitter.setPointerCapture(event.pointerId);
    splitter.classList.add('dragging');
    const startY = event.clientY;
    const startHeight = expectedBox.getBoundingClientRect().height;
    const room = startHeight + receivedBox.getBoundingClientRect().height - 20;
    const move = (e) => {
      const height = Math.max(20, Math.min(room, startHeight + e.clientY - startY));
      expectedBox.style.height = height + 'px';
    };
    const stop = () => {
      splitter.classList.remove('dragging');
      splitter.removeEventListener('pointermove', move);
    };
    splitter.addEventListener('pointermove', move);
    splitter.addEventListener('pointerup', stop, { once: true });
    splitter.addEventListener('pointercancel', stop, { once: true });
  });

  // The standard test text, unless something was typed in the meantime.
  Core('defaultText').then((text) => {
    if (expectedBox.value === '') expectedBox.value = text;
    expectedBox.focus();
    expectedBox.setSelectionRange(0, 0);
    document.documentElement.dataset.ready = 'true';
  }, (error) => ShowMessage(error.message));
})();
