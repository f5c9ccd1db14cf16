// Static pages of a fake origin that load the generated common.js with jQuery, Bootstrap, moment and
// the keyboard plugin in headless Chromium: stand-ins for the generated application's pages.
import path from 'node:path';
import { source } from './app.mjs';

export const origin = 'http://client.invalid';

const res = (p) => path.join(source, 'installation/files/resources', p);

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
  '/jquery.js': res('jquery/js/jquery-3.7.1.min.js'),
  '/bootstrap.js': res('initializr/js/vendor/bootstrap.min.js'),
  '/bootstrap.css': res('initializr/css/bootstrap.css'),
  '/moment.js': res('moment/moment-with-locales.min.js'),
  '/hotkeys.js': res('hotkeys/jquery.hotkeys.min.js'),
};

// Opens `pagePath` (with `query`) in a browser context of its own (`context`: Playwright's context
// options, such as a viewport or a user agent). Every page of `pages` (path: body markup, or a
// function of the request's URLSearchParams of address and form that returns it; the opened page's
// own being `body`) is served inside the same frame: `head` before common.js, `after` after
// it, the body inside the main container of class `containerClass`. `routes` answer other
// addresses. page.requests lists the requests of the pages; page.errors the script errors;
// page.close() closes the context.
export async function openClientPage(browser, commonJs, body, {
  pagePath = '/orders_view.php', query = '', pages = {}, routes = {}, context = {},
  config = { appTitle: 'Shop', imgFolder: 'images/', url: `${origin}/` }, translate = true,
  head = '', after = '', containerClass = 'container', dynamicCss = null,
} = {}) {
  const ctx = await browser.newContext(context);
  const page = await ctx.newPage();
  const errors = [], requests = [];
  page.on('pageerror', (e) => errors.push(e.message));
  const allPages = { ...pages, [pagePath]: body };
  await page.route(`${origin}/**`, async (route) => {
    const request = route.request(), url = new URL(request.url());
    if (routes[url.pathname]) return routes[url.pathname](route);
    if (files[url.pathname]) return route.fulfill({ path: files[url.pathname] });
    if (url.pathname === '/common.js') return route.fulfill({ contentType: 'text/javascript', body: commonJs });
    if (url.pathname === '/dynamic.css' && dynamicCss !== null) return route.fulfill({ contentType: 'text/css', body: dynamicCss });
    if (url.pathname.startsWith('/resources/images/'))
      return route.fulfill({ path: res(url.pathname.substring('/resources/'.length)) }).catch(() => route.fulfill({ status: 404 }));
    if (allPages[url.pathname] !== undefined) {
      requests.push({ method: request.method(), url: request.url(), post: request.postData() });
      let markup = allPages[url.pathname];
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
          <script src="/bootstrap.js"></script><script src="/moment.js"></script><script src="/hotkeys.js"></script>
          <script>var Dravona = { config: ${JSON.stringify(config)} };
            ${translate ? `Dravona.Translate = { _map: ${JSON.stringify(translations)} };` : ''}</script>
          ${head}<script src="/common.js"></script>${after}</head>
          <body><div class="${containerClass}">${markup}</div></body></html>`,
      });
    }
    return route.fulfill({ status: 404, body: 'not found' });
  });
  await page.goto(origin + pagePath + query);
  page.errors = errors;
  page.requests = requests;
  page.close = () => ctx.close();
  return page;
}
