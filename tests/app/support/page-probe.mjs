// What a browser test waits for: never a span of time, but the page's own work. The probe, added
// to a browser context before any page loads (launchBrowser and openClientPage add it), records in
// every page and frame:
//   - the short timers (under a second) that the page's scripts have set and that have not run yet,
//     and how often each of the page's short intervals has run;
//   - the requests the page's scripts have sent (XMLHttpRequest and fetch) and those still running;
//   - the forms the page has submitted, in any way, and the windows its scripts have opened;
//   - the keys whose handlers of the document have run (a listener of the window sees a key last).
// So a test that shows that something did NOT happen waits for the signal that it would have
// happened by then: the page has settled, the key's handlers have run, the intervals have run again.


import { waitLimitMs } from './limits.mjs';

// Runs in the page, before its own scripts. Kept free of anything outside the function.
function probe() {
  if (window.__probe) return;
  const state = {
    timers: new Map(), // id -> delay, of short timers not yet run
    intervals: new Map(), // id -> runs, of short intervals
    requests: [], // [method, address] of every request sent
    running: 0,
    submits: [],
    opened: [],
    keys: [],
  };
  Object.defineProperty(window, '__probe', { value: state });
  const short = (delay) => !(Number(delay) >= 1000);

  const { setTimeout: set, clearTimeout: clear, setInterval: every, clearInterval: clearEvery } = window;
  window.setTimeout = function (fn, delay, ...args) {
    let id;
    const run = typeof fn === 'function' ? function () { state.timers.delete(id); return fn.apply(this, args); } : fn;
    id = set.call(window, run, delay, ...args);
    if (short(delay) && typeof fn === 'function') state.timers.set(id, Number(delay) || 0);
    return id;
  };
  window.clearTimeout = function (id) { state.timers.delete(id); return clear.call(window, id); };
  window.setInterval = function (fn, delay, ...args) {
    let id;
    const run = typeof fn === 'function' ? function () {
      try { return fn.apply(this, args); } finally { if (state.intervals.has(id)) state.intervals.set(id, state.intervals.get(id) + 1); }
    } : fn;
    id = every.call(window, run, delay, ...args);
    if (short(delay) && typeof fn === 'function') state.intervals.set(id, 0);
    return id;
  };
  window.clearInterval = function (id) { state.intervals.delete(id); return clearEvery.call(window, id); };

  const { open, send } = XMLHttpRequest.prototype;
  XMLHttpRequest.prototype.open = function (method, url, ...rest) {
    this.__probeRequest = [String(method).toUpperCase(), String(url)];
    return open.call(this, method, url, ...rest);
  };
  XMLHttpRequest.prototype.send = function (...args) {
    state.requests.push(this.__probeRequest);
    state.running++;
    this.addEventListener('loadend', () => { state.running--; }, { once: true });
    return send.apply(this, args);
  };
  const fetch = window.fetch;
  window.fetch = function (input, init) {
    state.requests.push([String(init?.method ?? input?.method ?? 'GET').toUpperCase(), String(input?.url ?? input)]);
    state.running++;
    const ended = () => { state.running--; };
    const answer = fetch.call(window, input, init);
    answer.then(ended, ended);
    return answer;
  };

  const formName = (form) => form.getAttribute('name') || form.id || form.getAttribute('action') || 'form';
  const { submit, requestSubmit } = HTMLFormElement.prototype;
  HTMLFormElement.prototype.submit = function () { state.submits.push(formName(this)); return submit.call(this); };
  if (requestSubmit) HTMLFormElement.prototype.requestSubmit = function (...args) { state.submits.push(formName(this)); return requestSubmit.apply(this, args); };
  window.addEventListener('submit', (e) => { if (!e.defaultPrevented) state.submits.push(formName(e.target)); });
  const openWindow = window.open;
  window.open = function (url, ...rest) { state.opened.push(String(url)); return openWindow.call(window, url, ...rest); };
  window.addEventListener('keyup', (e) => { state.keys.push(e.key); });
}

export const probeScript = `(${probe})();`;

// Whether the page (or frame) has settled: loaded, no request running (nor in jQuery's count), no
// short timer waiting, no animation of jQuery running and every picture loaded or failed (so the
// error handler of a broken picture has run).
export function settled(target, { timeout } = {}) {
  return target.waitForFunction(() => document.readyState === 'complete' && window.__probe
    && __probe.running === 0 && __probe.timers.size === 0
    && (!window.jQuery || (jQuery.active === 0 && !(jQuery.timers || []).length))
    && [...document.images].every((i) => i.complete), undefined, { timeout });
}

// Presses `key` in the page and returns once the page's handlers of the key have run (the probe's
// listener of the window hears its release last).
export async function pressKey(page, key) {
  const heard = await page.evaluate(() => __probe.keys.length);
  await page.keyboard.press(key);
  await page.waitForFunction((n) => __probe.keys.length > n, heard);
}

// Returns once every short interval that the page runs has run again since the call.
export async function intervalsRanAgain(target) {
  const runs = await target.evaluate(() => [...__probe.intervals]);
  await target.waitForFunction((before) => before.every(([id, n]) => !__probe.intervals.has(id) || __probe.intervals.get(id) > n), runs);
}

// The forms the page has submitted since it loaded, and the addresses of the windows it has opened.
export const submittedForms = (target) => target.evaluate(() => [...__probe.submits]);
export const openedWindows = (target) => target.evaluate(() => [...__probe.opened]);

// Waits until `read()` (node side, may be async) gives a value deep-equal to `expected`, reading
// again while it does not; at the tests' one limit (limits.mjs) fails as assert.deepEqual would, with
// the last value read. For a page's state that its scripts fill in later, e.g. a lookup's caption.
export async function eventually(read, expected, message) {
  const { isDeepStrictEqual } = await import('node:util');
  const { default: assert } = await import('node:assert/strict');
  const until = Date.now() + waitLimitMs;
  for (;;) {
    const value = await read();
    if (isDeepStrictEqual(value, expected) || Date.now() > until) return assert.deepEqual(value, expected, message);
    await new Promise((r) => setTimeout(r, 25));
  }
}

// Runs `wait()` (a wait for the page's state); when it fails, the error also says what the page
// shows: its address, title, the start of its text, its requests still running and the scripts'
// errors seen (`errors`, the test's list). A wait that runs out then tells why the state never came.
export async function waitOn(page, wait, errors = []) {
  try {
    return await wait();
  } catch (e) {
    const shown = await page.evaluate(() => ({
      url: location.href, title: document.title, readyState: document.readyState,
      requests: window.__probe ? { running: __probe.running, last: __probe.requests.slice(-5) } : null,
      controlled: !!navigator.serviceWorker?.controller,
      text: (document.body?.innerText ?? '').replace(/\s+/g, ' ').slice(0, 400),
    })).catch((why) => ({ unreadable: String(why) }));
    e.message += `\nthe page: ${JSON.stringify({ ...shown, errors })}`;
    throw e;
  }
}
