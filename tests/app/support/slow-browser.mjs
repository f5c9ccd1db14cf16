// The slowed browser: with DRAVONA_SLOW_BROWSER=<rate> (e.g. 6) every page that the application tests
// open, popups included, runs under Chromium's CPU throttling at that rate, and typing goes at a
// person's pace: a pause after the click, then about 100 ms per key. It shows the page scripts that
// act after a guessed delay instead of on what they need; a phone is no faster.
//
// It works below the tests: launching Chromium through playwright-core's `chromium` (as app.mjs and
// the tests do) hooks every context, page and popup of that browser, and the typing calls of
// playwright-core (keyboard.type, fill, type, pressSequentially) take a person's pace. So the tests keep
// their own code. Without the variable nothing changes.
import { setTimeout as sleep } from 'node:timers/promises';

const rate = Number(process.env.DRAVONA_SLOW_BROWSER ?? '');
export const slowBrowser = rate > 1 ? rate : 0;

// A person's pace: after reaching a box, half a second passes before the first key. This is the input
// the slowed mode gives the page (as a person would), not a wait for the page's state: the tests still
// wait for what the page shows, and a page script must cope with any pause here, short or long.
const pauseAfterClickMs = 500;
const keyDelayMs = 100;
// the longest text a person types into a box; a longer one is pasted
const longestTypedText = 200;

// Inputs whose value a person types; other controls (dates, colours, ranges, selects, editors) are
// filled as they are.
const typedInputTypes = ['text', 'search', 'email', 'password', 'tel', 'url', 'number'];

async function throttle(page) {
  if (page.__slowed) return page.__slowed;
  page.__slowed = (async () => {
    const session = await page.context().newCDPSession(page);
    await session.send('Emulation.setCPUThrottlingRate', { rate: slowBrowser });
  })().catch((e) => {
    // a popup that closed at once cannot be slowed; any other failure is the mode's own fault
    if (!page.isClosed()) throw e;
  });
  return page.__slowed;
}

let inputSlowed = false;
function slowInput(page) {
  if (inputSlowed) return;
  inputSlowed = true;

  const Keyboard = Object.getPrototypeOf(page.keyboard);
  const keyboardType = Keyboard.type;
  Keyboard.type = async function (text, options = {}) {
    await sleep(pauseAfterClickMs);
    return keyboardType.call(this, text, { delay: keyDelayMs, ...options });
  };

  // Page and Locator hand their typing and filling to the frame.
  const Frame = Object.getPrototypeOf(page.mainFrame());
  const frameType = Frame.type, frameFill = Frame.fill, frameFocus = Frame.focus;
  Frame.type = async function (selector, text, options = {}) {
    await frameFocus.call(this, selector, { strict: options.strict, timeout: options.timeout });
    await sleep(pauseAfterClickMs);
    return frameType.call(this, selector, text, { delay: keyDelayMs, ...options });
  };
  Frame.fill = async function (selector, value, options = {}) {
    const box = options.strict ? this.locator(selector) : this.locator(selector).first();
    const typed = value !== '' && !options.force && await box.evaluate(
      (e, types) => (e instanceof HTMLTextAreaElement || (e instanceof HTMLInputElement && types.includes(e.type)))
        && !e.disabled && !e.readOnly,
      typedInputTypes, { timeout: options.timeout });
    if (!typed) return frameFill.call(this, selector, value, options);
    // as a person: into the box, a pause, the old value selected, the new one typed over it; a long
    // text is pasted, as a person would, not typed key by key
    await box.focus({ timeout: options.timeout });
    await sleep(pauseAfterClickMs);
    await box.evaluate((e) => e.select());
    if (value.length > longestTypedText) return this.page().keyboard.insertText(value);
    return frameType.call(this, selector, value, { strict: options.strict, delay: keyDelayMs, timeout: options.timeout });
  };
}

async function slowPage(page) {
  slowInput(page);
  await throttle(page);
  return page;
}

function slowContext(context) {
  if (context.__slowContext) return context;
  context.__slowContext = true;
  // popups and pages the page itself opens: slowed as soon as they are known
  context.on('page', (page) => { slowPage(page); });
  const newPage = context.newPage;
  context.newPage = async function (...args) { return slowPage(await newPage.apply(this, args)); };
  return context;
}

function slowBrowserInstance(browser) {
  const newContext = browser.newContext;
  browser.newContext = async function (...args) { return slowContext(await newContext.apply(this, args)); };
  return browser;
}

if (slowBrowser) {
  const { chromium } = await import('playwright-core');
  const { launch, launchPersistentContext } = chromium;
  chromium.launch = async function (...args) { return slowBrowserInstance(await launch.apply(this, args)); };
  chromium.launchPersistentContext = async function (...args) {
    const context = slowContext(await launchPersistentContext.apply(this, args));
    await Promise.all(context.pages().map(slowPage));
    return context;
  };
}
