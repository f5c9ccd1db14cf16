// Static pages of a fake origin that load the generated common.js with jQuery, Bootstrap, moment,
// the keyboard plugin and, when asked, select2 in headless Chromium: for the checks of the client
// library on markup written by the test. The generated application's own pages are driven in
// Chromium as they are served (see app.mjs, launchBrowser and shareCookies).
import path from 'node:path';
import vm from 'node:vm';
import { chromium } from 'playwright-core';
import { source } from './app.mjs';

export const origin = 'http://client.invalid';

export const resource = (p) => path.join(source, 'installation/files/resources', p);

// A headless Chromium of its own, without a profile (Playwright's Browser).
export function launchChromium() {
  return chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--headless', '--no-sandbox', '--disable-gpu'] });
}

export const translations = {
  'Loading ...': 'Loading ...', 'error:': 'Error:', 'are you sure?': 'Are you sure?', 'copied': 'Copied',
  'click to copy': 'Click to copy', 'open in new tab': 'Open in new tab', 'datetimepicker locale': 'en',
  'Connection error': 'Connection error', 'ok': 'Ok', 'Cancel': 'Cancel', 'Show/hide details': 'Show/hide details',
  '<n> records will be deleted. Are you sure you want to do this?': '<n> records will be deleted. Are you sure you want to do this?',
  'Confirm deleting multiple records': 'Confirm deleting multiple records', 'Yes, delete them!': 'Yes, delete them!',
  'No, keep them.': 'No, keep them.', 'Delete progress': 'Delete progress', 'Deleting record <i> of <n>': 'Deleting record <i> of <n>',
  'The record has been deleted successfully': 'The record has been deleted successfully',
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
  '/select2.js': resource('select2/select2.min.js'),
  '/select2.css': resource('select2/select2.css'),
};

// Opens `pagePath` (with `query`; the path may carry the query too) of `origin` in a page of its own.
// `opener` is a browser, which gets a new context for the page (`context`: Playwright's context
// options, such as a viewport or a user agent; page.close() then closes the context), or a
// context, in which the page opens. Every page of `pages` (path: body markup, or a function of the
// request's URLSearchParams of address and form that returns it; the opened page's own being
// `body`) is served inside the same frame: `head` markup before common.js, `after` after it, the
// body inside the main container of class `containerClass`; `config` (unless null) and, with
// `translate`, the English texts of `translations` are the page's Dravona settings; `select2`
// adds select2; `clock` installs Playwright's fake clock before the page loads. `routes` answer
// other addresses by path, (route, url) => ..., also requests to a page's path of another method
// than GET. page.requests lists the requests of the pages; page.errors the script errors.
//
// The call openClientPage(opener, { origin, pagePath, commonJs, body, beforeCommonJs, afterCommonJs,
// routes, select2, clock }) is the same with `head` and `after` named for their place, and no
// settings written by the helper.
export async function openClientPage(opener, commonJs, body, options = {}) {
  if (commonJs !== null && typeof commonJs === 'object') {
    const { commonJs: text, body: markup = '', beforeCommonJs = '', afterCommonJs = '', ...rest } = commonJs;
    return openClientPage(opener, text, markup, { config: null, translate: false, head: beforeCommonJs, after: afterCommonJs, ...rest });
  }
  const {
    origin: pageOrigin = origin, pagePath: pageAddress = '/orders_view.php', query = '', pages = {}, routes = {}, context = {},
    config = { appTitle: 'Shop', imgFolder: 'images/', url: `${pageOrigin}/` }, translate = true,
    head = '', after = '', containerClass = 'container', dynamicCss = null, select2 = false, clock = false,
  } = options;
  const ownContext = typeof opener.newContext === 'function';
  const ctx = ownContext ? await opener.newContext(context) : opener;
  const page = await ctx.newPage();
  const errors = [], requests = [];
  page.on('pageerror', (e) => errors.push(e.message));
  if (clock) await page.clock.install();
  const pagePath = pageAddress.replace(/\?.*$/, '');
  const allPages = { ...pages, [pagePath]: body };
  const settings = `<script>${config !== null ? `var Dravona = { config: ${JSON.stringify(config)} };` : ''}
    ${translate ? `window.Dravona = window.Dravona || {}; Dravona.Translate = { _map: ${JSON.stringify(translations)} };` : ''}</script>`;
  const select2Tags = select2 ? '<link rel="stylesheet" href="/select2.css"><script src="/select2.js"></script>' : '';
  await page.route(`${pageOrigin}/**`, async (route) => {
    const request = route.request(), url = new URL(request.url());
    const pageMarkup = allPages[url.pathname];
    if (pageMarkup !== undefined && (request.method() === 'GET' || !routes[url.pathname])) {
      requests.push({ method: request.method(), url: request.url(), post: request.postData() });
      let markup = pageMarkup;
      if (typeof markup === 'function') {
        const params = new URLSearchParams(url.search);
        for (const [k, v] of new URLSearchParams(request.postData() ?? '')) params.set(k, v);
        markup = markup(params);
      }
      return route.fulfill({
        contentType: 'text/html',
        body: `<!DOCTYPE html><html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
          <link rel="stylesheet" href="/bootstrap.css">${dynamicCss !== null ? '<link rel="stylesheet" href="/dynamic.css">' : ''}
          <script src="/jquery.js"></script><script>var $j = jQuery.noConflict();</script>
          <script src="/bootstrap.js"></script><script src="/moment.js"></script><script src="/hotkeys.js"></script>${select2Tags}
          ${settings}${head}<script src="/common.js"></script>${after}</head>
          <body><div class="${containerClass}">${markup}</div></body></html>`,
      });
    }
    if (routes[url.pathname]) return routes[url.pathname](route, url);
    if (files[url.pathname]) return route.fulfill({ path: files[url.pathname] });
    if (url.pathname === '/common.js') return route.fulfill({ contentType: 'text/javascript', body: commonJs });
    if (url.pathname === '/dynamic.css' && dynamicCss !== null) return route.fulfill({ contentType: 'text/css', body: dynamicCss });
    if (url.pathname.startsWith('/resources/images/'))
      return route.fulfill({ path: resource(url.pathname.substring('/resources/'.length)) }).catch(() => route.fulfill({ status: 404 }));
    return route.fulfill({ status: 404, body: 'not found' });
  });
  await page.goto(pageOrigin + pageAddress + query);
  page.errors = errors;
  page.requests = requests;
  if (ownContext) page.close = () => ctx.close();
  return page;
}

// The generated common.js (its text `commonJs`) loaded in node with a jQuery that does nothing:
// enough for the helpers that touch no page. Returns the client namespace object.
export function loadCommonJsInNode(commonJs) {
  const $ = function () { return $; };
  $.fn = {};
  const context = { console, jQuery: $, $j: $, window: {}, navigator: { userAgent: '' }, document: {} };
  vm.createContext(context);
  vm.runInContext(commonJs, context);
  return vm.runInContext('Dravona', context);
}
