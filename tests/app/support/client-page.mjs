// Static pages of a fake origin that load the generated common.js with jQuery, Bootstrap, moment
// and the keyboard plugin in headless Chromium: for the checks of the client library on markup
// written by the test. The generated application's own pages are driven in
// Chromium as they are served (see app.mjs, launchBrowser and shareCookies).
import path from 'node:path';
import vm from 'node:vm';
import { source, waitLimitMs } from './app.mjs';
import { probeScript } from './page-probe.mjs';

export const origin = 'http://client.invalid';

const resource = (p) => path.join(source, 'installation/files/resources', p);

const translations = {
  'Loading ...': 'Loading ...', 'error:': 'Error:', 'are you sure?': 'Are you sure?', 'copied': 'Copied',
  'click to copy': 'Click to copy', 'open in new tab': 'Open in new tab', 'datetimepicker locale': 'en',
  'Connection error': 'Connection error', 'ok': 'Ok', 'Cancel': 'Cancel', 'Show/hide details': 'Show/hide details',
  '<n> records will be deleted. Are you sure you want to do this?': '<n> records will be deleted. Are you sure you want to do this?',
  'Confirm deleting multiple records': 'Confirm deleting multiple records', 'Yes, delete them!': 'Yes, delete them!',
  'No, keep them.': 'No, keep them.', 'Delete progress': 'Delete progress', 'Deleting record <i> of <n>': 'Deleting record <i> of <n>',
  'The record has been deleted successfully': 'The record has been deleted successfully',
  'Change owner': 'Change owner', 'Change owner of <n> selected records to': 'Change owner of <n> selected records to',
  'Continue': 'Continue ...', 'Update progress': 'Update progress', 'Updating record <i> of <n>': 'Updating record <i> of <n>',
  'record updated': 'The changes have been saved successfully.',
  'you made changes without saving': 'You made changes to this record without saving. Do you want to discard these changes?',
  'records per page': 'Records per page', 'Show DV': 'Show detail view form', 'Hide DV': 'Hide detail view form',
  'or': 'Or', 'Enable': 'Enable', 'Disable': 'Disable',
  'keyboard shortcuts enabled': 'Keyboard shortcuts are enabled', 'keyboard shortcuts disabled': 'Keyboard shortcuts are disabled',
  'save changes': 'Save changes', 'Save As Copy': 'Save As Copy',
};

const files = {
  '/jquery.js': resource('jquery/js/jquery-3.7.1.min.js'),
  '/bootstrap.js': resource('initializr/js/vendor/bootstrap.min.js'),
  '/bootstrap.css': resource('initializr/css/bootstrap.css'),
  '/moment.js': resource('moment/moment-with-locales.min.js'),
  '/hotkeys.js': resource('hotkeys/jquery.hotkeys.min.js'),
};

// Opens `pagePath` of `origin` in a browser context of its own (page.close() closes the context).
// The page loads jQuery (as $j), Bootstrap, moment, the keyboard plugin, the page's Dravona settings
// (with `translate`, the English texts of `translations`), common.js (the text `commonJs`) and
// `body` inside the main container. `routes` answer other addresses by path, (route, url) => ...
// page.errors collects the page's script errors; the probe of page-probe.mjs watches the page.
export async function openClientPage(browser, commonJs, body, { pagePath = '/orders_view.php', routes = {}, translate = true } = {}) {
  const ctx = await browser.newContext();
  await ctx.addInitScript(probeScript);
  ctx.setDefaultTimeout(waitLimitMs); // a busy machine is slow, see launchBrowser
  const page = await ctx.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  const config = { appTitle: 'Shop', imgFolder: 'images/', url: `${origin}/` };
  await page.route(`${origin}/**`, async (route) => {
    const url = new URL(route.request().url());
    if (url.pathname === pagePath && route.request().method() === 'GET')
      return route.fulfill({
        contentType: 'text/html',
        body: `<!DOCTYPE html><html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
          <link rel="stylesheet" href="/bootstrap.css">
          <script src="/jquery.js"></script><script>var $j = jQuery.noConflict();</script>
          <script src="/bootstrap.js"></script><script src="/moment.js"></script><script src="/hotkeys.js"></script>
          <script>var Dravona = { config: ${JSON.stringify(config)} };
            ${translate ? `Dravona.Translate = { _map: ${JSON.stringify(translations)} };` : ''}</script>
          <script src="/common.js"></script></head>
          <body><div class="container">${body}</div></body></html>`,
      });
    if (routes[url.pathname]) return routes[url.pathname](route, url);
    if (files[url.pathname]) return route.fulfill({ path: files[url.pathname] });
    if (url.pathname === '/common.js') return route.fulfill({ contentType: 'text/javascript', body: commonJs });
    if (url.pathname.startsWith('/resources/images/'))
      return route.fulfill({ path: resource(url.pathname.substring('/resources/'.length)) }).catch(() => route.fulfill({ status: 404 }));
    return route.fulfill({ status: 404, body: 'not found' });
  });
  await page.goto(origin + pagePath);
  page.errors = errors;
  page.close = () => ctx.close();
  return page;
}

// The generated common.js (its text `commonJs`) loaded in node with a jQuery that does nothing:
// enough for the helpers that touch no page. Returns the client namespace object.
export function loadCommonJsInNode(commonJs) {
  const $ = function () { return $; };
  $.fn = {};
  // a page's document and window take listeners and never call them
  const listening = () => ({ addEventListener() {} });
  const context = { console, jQuery: $, $j: $, window: listening(), navigator: { userAgent: '' }, document: listening() };
  vm.createContext(context);
  vm.runInContext(commonJs, context);
  return vm.runInContext('Dravona', context);
}
