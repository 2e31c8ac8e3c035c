// Debian's chromium, driven by playwright-core, headless, with a fresh profile and nothing that
// reaches the network by itself; and the studio's site served on 127.0.0.1.
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, delimiter} from 'node:path';
import {existsSync} from 'node:fs';
import {chromium} from 'playwright-core';
import {serve} from '../serve.mjs';

export function findChromium() {
  for (const directory of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const path = join(directory, name);
      if (existsSync(path)) return path;
    }
  }
  throw new Error('chromium is not on PATH (apt-get install chromium)');
}

// The phone the studio is tried on: a 412 x 915 CSS px viewport at 2.625 device pixels to the
// CSS pixel, touch, a mobile browser.
export const PHONE = {viewport: {width: 412, height: 915}, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true};

// On a phone the CPU is about four times slower than here: Chromium slows the page's own thread
// by that factor.
export async function slowAsAPhone(page) {
  const session = await page.context().newCDPSession(page);
  await session.send('Emulation.setCPUThrottlingRate', {rate: 4});
}

export async function openStudio(siteDir, {width = 1600, height = 1000, device = null} = {}) {
  const server = await serve(siteDir, 0);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const profile = mkdtempSync(join(tmpdir(), 'dialglyphs-studio-chromium-'));
  // A persistent context is how playwright hands chromium its own --user-data-dir.
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(),
    headless: true,
    args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
    viewport: {width, height},
    ...(device || {}),
    acceptDownloads: true,
  });
  const close = async () => {
    await context.close();
    server.close();
    rmSync(profile, {recursive: true, force: true});
  };
  return {context, origin, close};
}

// A page of the studio that records every console error, uncaught exception and request outside
// its origin (page.problems), loaded and ready.
export async function openCheckedPage(studio, url) {
  const page = await studio.context.newPage();
  page.problems = [];
  page.on('console', (m) => { if (m.type() === 'error') page.problems.push('console error: ' + m.text()); });
  page.on('pageerror', (e) => page.problems.push('uncaught: ' + e.message));
  page.on('request', (r) => {
    if (!r.url().startsWith(studio.origin + '/') && !r.url().startsWith('data:') && !r.url().startsWith('blob:'))
      page.problems.push('request outside the origin: ' + r.url());
  });
  await page.goto(url);
  await page.evaluate(() => window.studio.ready);
  return page;
}

// Runs each test of {name: async function} in turn, printing PASS or FAIL with the time taken
// or the failure's message, and returns how many ran and how many of them failed. STUDIO_TESTS=WORDS runs only the tests
// whose names hold WORDS.
export async function runTests(tests) {
  let failed = 0, ran = 0;
  for (const [name, run] of Object.entries(tests)) {
    if (process.env.STUDIO_TESTS && !name.includes(process.env.STUDIO_TESTS)) continue;
    ran++;
    const began = Date.now();
    try {
      await run();
      console.log(`PASS  ${name}  (${((Date.now() - began) / 1000).toFixed(1)} s)`);
    } catch (error) {
      failed++;
      console.log(`FAIL  ${name}\n      ${String(error.message || error).split('\n').join('\n      ')}`);
    }
  }
  return {ran, failed};
}
