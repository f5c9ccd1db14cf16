// The one limit of every wait in the application tests: for a page's state, a server's port or
// answer, a process or a line that a server logs. Each wait is for what it needs and ends as soon as
// that comes; the limit only ends a wait for something that never comes. It is generous, for a
// machine busy with other work, and grows with the slowed browser's rate (slow-browser.mjs). No test
// keeps a shorter limit of its own.
import { setTimeout as sleep } from 'node:timers/promises';

import { slowBrowser } from './slow-browser.mjs';

export const waitLimitMs = 120000 * Math.max(1, slowBrowser / 2);

// Waits until `check()` (it may be async) gives a true value, and returns that value; at the limit
// fails with what was awaited (`what`: a text or a function giving one, e.g. with the last state seen).
export async function waitUntil(check, what) {
  const end = Date.now() + waitLimitMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`waited ${waitLimitMs / 1000} s in vain for ${typeof what === 'function' ? what() : what}`);
    await sleep(25);
  }
}
