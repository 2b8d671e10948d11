// The page's worker: runs the core (the WebAssembly module defined just above this code
// in the same script) off the page's main thread, so that a long comparison never
// freezes the page. One request at a time, answered in order: {id, call, args} gives
// {id, value} or {id, failure}.
'use strict';

const core = VarnockModule();

self.onmessage = async (event) => {
  const { id, call, args } = event.data;
  try {
    const module = await core;
    self.postMessage({ id, value: module[call](...args) });
  } catch (error) {
    self.postMessage({ id, failure: String(error && error.message ? error.message : error) });
  }
};
