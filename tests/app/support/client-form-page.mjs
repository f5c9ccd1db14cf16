// Pages of a fake origin for the tests of the generated client script: the client libraries of the
// installation folder, the generated common.js and the markup of a test, with the addresses the
// page asks for answered by the test.
import path from 'node:path';
import { chromium } from 'playwright-core';
import { source } from './app.mjs';

export const resource = (p) => path.join(source, 'installation/files/resources', p);

export function launchChromium() {
  return chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--headless', '--no-sandbox', '--disable-gpu'] });
}

const libraries = {
  '/jquery.js': resource('jquery/js/jquery-3.7.1.min.js'),
  '/bootstrap.js': resource('initializr/js/vendor/bootstrap.min.js'),
  '/bootstrap.css': resource('initializr/css/bootstrap.css'),
  '/moment.js': resource('moment/moment-with-locales.min.js'),
  '/select2.js': resource('select2/select2.min.js'),
  '/select2.css': resource('select2/select2.css'),
};

// Opens `origin` + `pagePath` (which may carry a query) in a new page of `opener` (a browser or a
// context). A GET of the page's own file answers the page: jQuery (as $j), Bootstrap, moment and,
// with `select2`, select2; then `beforeCommonJs` (markup of the head), common.js (the text
// `commonJs`), `afterCommonJs` and `body` in a container. `routes` answers other requests by path
// (route, url), also requests of another method to the page's file. `clock` installs the fake clock
// before the page loads. The page's script errors collect in `page.errors`.
export async function openClientPage(opener, { origin, pagePath, commonJs, body = '', beforeCommonJs = '', afterCommonJs = '', routes = {}, select2 = false, clock = false }) {
  const page = await opener.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  if (clock) await page.clock.install();
  const pageFile = pagePath.replace(/\?.*$/, '');
  const select2Tags = select2 ? '<link rel="stylesheet" href="/select2.css"><script src="/select2.js"></script>' : '';
  await page.route(`${origin}/**`, async (route) => {
    const url = new URL(route.request().url());
    if (url.pathname === pageFile && route.request().method() === 'GET')
      return route.fulfill({
        contentType: 'text/html',
        body: `<!DOCTYPE html><html><head><meta charset="utf-8"><link rel="stylesheet" href="/bootstrap.css">
          <script src="/jquery.js"></script><script>var $j = jQuery.noConflict();</script>
          <script src="/bootstrap.js"></script><script src="/moment.js"></script>${select2Tags}
          ${beforeCommonJs}<script src="/common.js"></script>${afterCommonJs}</head><body><div class="container">${body}</div></body></html>`,
      });
    if (routes[url.pathname]) return routes[url.pathname](route, url);
    if (libraries[url.pathname]) return route.fulfill({ path: libraries[url.pathname] });
    if (url.pathname === '/common.js') return route.fulfill({ contentType: 'text/javascript', body: commonJs });
    return route.fulfill({ status: 404, body: 'not found' });
  });
  await page.goto(origin + pagePath);
  page.errors = errors;
  return page;
}
