// The studio's tests in a real browser: Debian's chromium, headless, on the built site served
// under a sub-path, with the preview program as the reference for every picture.
// usage: node studio-tests.mjs SITE_DIR PREVIEW_PROGRAM [--screenshot PNG]   (also writes PNG's -phone.png)
// (STUDIO_TESTS=WORDS runs only the tests whose name holds WORDS)
// Prints one line per test and exits 1 when any failed.
import {execFileSync} from 'node:child_process';
import {createServer} from 'node:http';
import {fileURLToPath} from 'node:url';
import {mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, symlinkSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';
import {PHONE, openCheckedPage, openStudio, runTests} from './browser.mjs';
import {readPng} from './png.mjs';

const [siteArg, previewArg, ...rest] = process.argv.slice(2);
if (!siteArg || !previewArg) {
  console.error('usage: node studio-tests.mjs SITE_DIR PREVIEW_PROGRAM [--screenshot PNG]');
  process.exit(2);
}
const site = resolve(siteArg), preview = resolve(previewArg);
const screenshotPath = rest[0] === '--screenshot' ? resolve(rest[1]) : null;
const work = mkdtempSync(join(tmpdir(), 'dialglyphs-studio-tests-'));

// The site under a sub-path of the server, as any static host may put it.
const served = join(work, 'served');
mkdirSync(join(served, 'tools'), {recursive: true});
symlinkSync(site, join(served, 'tools', 'studio'));
const studio = await openStudio(served, {width: 1700, height: 1100});
const base = studio.origin + '/tools/studio/';
// The phone, a browser of its own, opened by the first test that needs it.
let phoneStudio = null;
async function phone() {
  if (!phoneStudio) phoneStudio = await openStudio(served, {device: PHONE});
  return phoneStudio;
}
const axeSource = readFileSync(new URL('../node_modules/axe-core/axe.min.js', import.meta.url), 'utf8');

// ---- Helpers ----------------------------------------------------------------------------------

function check(condition, message) {
  if (!condition) throw new Error(message);
}

// A page that records every console error, uncaught exception and request outside its origin.
async function openPage(address, on = studio) {
  return openCheckedPage(on, on.origin + '/tools/studio/' + address);
}

async function openCheckedManual() {
  const page = await studio.context.newPage();
  page.problems = [];
  page.on('console', (m) => { if (m.type() === 'error') page.problems.push('console error: ' + m.text()); });
  page.on('requestfailed', (r) => page.problems.push('failed: ' + r.url()));
  page.on('response', (r) => { if (r.status() >= 400) page.problems.push(r.status() + ': ' + r.url()); });
  await page.goto(base + 'manual.html');
  return page;
}

function noProblems(page) {
  check(page.problems.length === 0, page.problems.join('; '));
}

const started = (page) => page.evaluate(() => document.getElementById('screen').dataset.started);

// Waits until the page's game has been restarted after `before` and shows its first picture.
async function restarted(page, before) {
  await page.waitForFunction((b) => document.getElementById('screen').dataset.started !== b, before, {timeout: 10000});
}

// Pixels of the canvas, or of the backdrop the page drew behind the HUD: x, y, w, h in the
// game's pixels (all of it by default); RGBA bytes.
async function pixels(page, x = 0, y = 0, w = null, h = null, source = 'canvas') {
  const data = await page.evaluate(([x, y, w, h, source]) => {
    const canvas = document.getElementById('screen');
    w = w || canvas.width;
    h = h || canvas.height;
    let bytes;
    if (source === 'canvas') bytes = canvas.getContext('2d').getImageData(x, y, w, h).data;
    else {
      const all = window.studio.backdrop();
      bytes = new Uint8Array(w * h * 4);
      for (let row = 0; row < h; row++)
        bytes.set(all.subarray(((y + row) * canvas.width + x) * 4, ((y + row) * canvas.width + x + w) * 4), row * w * 4);
    }
    let binary = '';
    for (let i = 0; i < bytes.length; i += 32768) binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 32768));
    return btoa(binary);
  }, [x, y, w, h, source]);
  return new Uint8Array(Buffer.from(data, 'base64'));
}

function region(rgba, width, x, y, w, h) {
  const out = new Uint8Array(w * h * 4);
  for (let row = 0; row < h; row++) out.set(rgba.subarray(((y + row) * width + x) * 4, ((y + row) * width + x + w) * 4), row * w * 4);
  return out;
}

const same = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);

function differingBytes(a, b) {
  let count = 0;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) count++;
  return count;
}

// The preview's frame at ms for a settings file holding `settingsText`.
function previewFrame(name, settingsBytes, screen, ms) {
  const directory = join(work, name);
  mkdirSync(directory, {recursive: true});
  writeFileSync(join(directory, 'settings.ini'), settingsBytes);
  execFileSync(preview, ['--settings', join(directory, 'settings.ini'), '--screen', screen, '--frames', String(ms),
                         '--out', join(directory, 'out')], {stdio: 'pipe'});
  return readPng(join(directory, 'out', `frame-${String(ms).padStart(6, '0')}ms.png`));
}

// The still of index.html?still=MS#fragment, checked against the preview's frame.
async function checkStill(name, fragment, settingsBytes, screen, ms) {
  const want = previewFrame(name, settingsBytes, screen, ms);
  const page = await openPage(`index.html?still=${ms}#${fragment}`);
  await page.waitForSelector(`canvas#screen[data-frame="${ms}"]`, {timeout: 10000});
  const size = await page.evaluate(() => [document.getElementById('screen').width, document.getElementById('screen').height]);
  check(size[0] === want.width && size[1] === want.height, `${name}: canvas ${size.join('x')}, preview ${want.width}x${want.height}`);
  const got = await pixels(page);
  const differ = differingBytes(got, want.rgba);
  check(differ === 0, `${name}: ${differ} bytes of the canvas differ from the preview's frame at ${ms} ms`);
  noProblems(page);
  await page.close();
}

// The strip's places at 1920x1080 with the default layout: the centre logo spans 868.2-1051.8
// across and 16.2-199.8 down; the side logos (156.06 square) stand 184.518 and 355.266 from the
// centre.
const CENTRE = {x: 890, y: 40, w: 140, h: 140};
const LEFT_INNER = {x: 960 - 184 - 60, y: 50, w: 120, h: 110};
const RIGHT_OUTER = {x: 960 + 355 - 60, y: 50, w: 120, h: 110};

async function clickGame(page, x, y) {
  const box = await page.locator('canvas#screen').boundingBox();
  const size = await page.evaluate(() => [document.getElementById('screen').width, document.getElementById('screen').height]);
  await page.mouse.click(box.x + (x + 0.5) * box.width / size[0], box.y + (y + 0.5) * box.height / size[1]);
}

// Text pasted into the settings file's box (the page runs its UTF-8 bytes); returns once the
// game has started with it.
async function pasteFile(page, file) {
  const generation = await started(page);
  await page.evaluate((pasted) => {
    const area = document.getElementById('file');
    area.value = pasted;
    area.dispatchEvent(new InputEvent('input', {bubbles: true, inputType: 'insertFromPaste'}));
  }, file);
  await restarted(page, generation);
}

// A value typed into a setting's field and taken (a field takes its value on change); returns
// once the game has started with it.
async function typeSetting(page, key, value) {
  const generation = await started(page);
  await page.fill('#set-' + key, value);
  await page.dispatchEvent('#set-' + key, 'change');
  await restarted(page, generation);
}

async function logText(page) {
  return page.evaluate(() => document.getElementById('log').textContent);
}

const placeholderLogos = readdirSync(join(site, 'logos')).filter((n) => n.endsWith('.png'))
  .map((name) => ({name, mimeType: 'image/png', buffer: readFileSync(join(site, 'logos', name))}));

// A setting's field, as the page names it.
const field = (key) => `input#set-${key}, input#value-${key}`;

const drawn = (page) => page.evaluate(() => Number(document.getElementById('screen').dataset.drawn || 0));

async function statusText(page) {
  return page.evaluate(() => [document.getElementById('status').textContent, document.getElementById('strip-note').textContent]);
}

// axe-core's checks of the page as it stands; the violations, one line each.
async function axeViolations(page) {
  await page.evaluate(axeSource);
  const violations = await page.evaluate(async () => (await window.axe.run(document)).violations);
  return violations.map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

// The part of the element's box outside the viewport, in CSS px (0: wholly in view).
async function outOfView(locator) {
  return locator.first().evaluate((element) => {
    const box = element.getBoundingClientRect();
    return Math.max(0, -box.top) + Math.max(0, box.bottom - window.innerHeight) + Math.max(0, -box.left) +
      Math.max(0, box.right - window.innerWidth);
  });
}

// ---- Tests --------------------------------------------------------------------------------------

const tests = {
  async 'loads with no console error, from a sub-path, asking nothing outside its origin'() {
    const page = await openPage('index.html');
    await page.waitForTimeout(600);
    const shown = await page.evaluate(() => ({
      controls: document.querySelectorAll('#controls .control').length,
      rows: SETTINGS.length,
      fields: SETTINGS.filter((s) => document.querySelector('input#set-' + s.key)).length,
      size: [document.getElementById('screen').width, document.getElementById('screen').height],
      file: document.getElementById('file').value,
      hash: location.hash,
    }));
    // One control, with its field input#set-<Key>, for each row of the plug-in's settings table.
    check(shown.rows >= 15 && shown.controls === shown.rows && shown.fields === shown.rows,
          `${shown.controls} setting controls and ${shown.fields} fields for the ${shown.rows} settings of the plug-in's table`);
    check(shown.size.join('x') === '1920x1080', 'canvas ' + shown.size.join('x'));
    check(shown.file.startsWith('[Dialglyphs]\n; ') && shown.file.includes('\nSize=0.17\n'), 'the settings file is not the default form');
    check(/#Size=0\.17&Y=0\.015&.*&screen=1920x1080$/.test(shown.hash), 'fragment ' + shown.hash);
    noProblems(page);
    await page.close();
  },

  async 'a change of Side changes the logos drawn'() {
    const page = await openPage('index.html#Time=0&screen=1920x1080');
    await page.waitForTimeout(500);
    const before = await pixels(page);
    await typeSetting(page, 'Side', '0');
    await page.waitForTimeout(500);
    const after = await pixels(page);
    const piece = (rgba, r) => region(rgba, 1920, r.x, r.y, r.w, r.h);
    check(same(piece(before, CENTRE), piece(after, CENTRE)), 'the centre logo changed with Side');
    check(!same(piece(before, LEFT_INNER), piece(after, LEFT_INNER)), 'the left neighbour is still drawn with Side=0');
    const backdrop = await pixels(page, 0, 0, null, null, 'backdrop');
    check(same(piece(after, LEFT_INNER), piece(backdrop, LEFT_INNER)), 'with Side=0 the left of the centre logo is not the bare backdrop');
    check((await page.evaluate(() => location.hash)).includes('&Side=0&'), 'the fragment did not take Side=0');
    noProblems(page);
    await page.close();
  },

  async 'a tap right of the centre logo steps the station, and the log shows it'() {
    const page = await openPage('index.html#Time=0&Debug=1&screen=1920x1080');
    await page.waitForTimeout(500);
    check((await logText(page)).startsWith('ready\n'), 'the log does not start with ready: ' + (await logText(page)).slice(0, 80));
    await clickGame(page, 960 + 185, 108);
    await page.waitForFunction(() => document.getElementById('log').textContent.includes('\nstation 1\n'), null, {timeout: 5000});
    check(await page.evaluate(() => document.getElementById('station').value) === '1', 'the station picker does not show station 1');
    await clickGame(page, 960 - 185, 108);
    await page.waitForFunction(() => /station 1\nstation 0\n$/.test(document.getElementById('log').textContent), null, {timeout: 5000});
    noProblems(page);
    await page.close();
  },

  async 'a pasted hostile settings file neither breaks the page nor differs from the preview'() {
    // A byte-order mark before the first key, a 60,000-byte line whose piece past its first
    // 255-byte read sets Side, CR line ends, and every key twice.
    const keys = {Size: ['0.3', '0.22'], Y: ['0.5', '0.03'], Time: ['100', '0'], FadeIn: ['9', '0'], FadeOut: ['1', '700'],
                  Side: ['1', '3'], SideScale: ['2', '0.7'], SideAlpha: ['0', '160'], Gap: ['1', '0.15'],
                  Slide: ['5', '800'], Touch: ['0', '1'], GameRadio: ['1', '0'], HideText: ['1', '0'],
                  Folder: ['first', 'second'], Debug: ['0', '1']};
    let file = '\ufeffSize=0.4\r\n';
    for (const round of [0, 1]) for (const [key, values] of Object.entries(keys)) file += `${key}=${values[round]}\r\n`;
    file += ';' + 'x'.repeat(254) + 'Side=4' + 'y'.repeat(60000 - 261) + '\n';
    const bytes = Buffer.from(file, 'utf8');
    const page = await openPage('index.html');
    await pasteFile(page, file);
    const accepted = await page.evaluate(() => document.getElementById('file').value);
    // Bytes that are not such text, a NUL or more than 64 KB, never get into the box: the file
    // stays the last one the plug-in could read.
    for (const refused of [file + 'Gap=0.9\u0000\n', file + ';' + 'z'.repeat(10000) + '\nGap=0.9\n']) {
      await page.evaluate((pasted) => {
        const area = document.getElementById('file');
        area.value = pasted;
        area.dispatchEvent(new InputEvent('input', {bubbles: true, inputType: 'insertFromPaste'}));
      }, refused);
      const kept = await page.evaluate(() => [document.getElementById('file').value, document.getElementById('file-note').textContent]);
      check(kept[0] === accepted && /holds a NUL byte|more than a settings file's 65536/.test(kept[1]),
            'the box took bytes the plug-in cannot read as settings: ' + kept[1]);
    }
    await page.waitForTimeout(300);
    const shown = await page.evaluate(() => ({values: window.studio.state.values, hash: location.hash}));
    check(shown.values.Side === '4' && shown.values.Size === '0.22' && shown.values.Folder === 'second' && shown.values.Gap === '0.15',
          'the controls do not show what the plug-in read: ' + JSON.stringify(shown.values));
    check(await page.evaluate(() => document.getElementById('set-Side').value) === '4', 'the Side control does not show 4');
    noProblems(page);
    await page.close();
    // The link the page made gives the preview's picture of the file itself.
    await checkStill('hostile', shown.hash.slice(1), bytes, '1920x1080', 2500);
  },

  async 'numbers show as the file writes them, not as their float neighbours'() {
    // A file without Size, Y and Gap (the built-in defaults), then the default file (whose
    // 0.17, 0.015 and 0.08 the plug-in's reader reads a unit in the last place above them).
    const page = await openPage('index.html');
    for (const file of ['Side=3\n', await page.evaluate(() => window.studio.state.defaultText)]) {
      await pasteFile(page, file);
      const fields = await page.evaluate(() => ['Size', 'Y', 'Gap', 'SideScale'].map((key) => document.getElementById('set-' + key).value));
      check(fields.join(' ') === '0.17 0.015 0.08 0.85', `after pasting ${JSON.stringify(file.slice(0, 20))} the fields show ${fields.join(' ')}`);
    }
    // A control changed after the paste writes the file from what the fields show.
    await typeSetting(page, 'Side', '4');
    const written = await page.evaluate(() => window.studio.settingsFile());
    check(['\nSize=0.17\n', '\nY=0.015\n', '\nGap=0.08\n', '\nSide=4\n'].every((line) => written.includes(line)),
          'the file written after the change:\n' + written);
    noProblems(page);
    await page.close();
  },

  async 'settings to file to reload give the same settings (the file dropped on the page)'() {
    const page = await openPage('index.html');
    for (const [key, value] of [['Size', '0.25'], ['Side', '3'], ['SideAlpha', '140'], ['Gap', '0.12'], ['Folder', 'mypack']]) {
      await typeSetting(page, key, value);
    }
    for (const key of ['HideText', 'Debug']) {
      const generation = await started(page);
      await page.click('#set-' + key);
      await restarted(page, generation);
    }
    const values = await page.evaluate(() => window.studio.state.values);
    check(values.HideText === '0' && values.Debug === '1', 'the check boxes did not set HideText=0 and Debug=1');
    const download = page.waitForEvent('download');
    await page.click('#download');
    const saved = await download;
    check(saved.suggestedFilename() === 'net.qx.dialglyphs.ini', 'downloaded as ' + saved.suggestedFilename());
    const bytes = readFileSync(await saved.path());
    const text = bytes.toString('utf8');
    check(text.includes('\nSize=0.25\n') && text.includes('\nFolder=mypack\n') && text.includes('\nDebug=1\n'), 'the file lacks a setting:\n' + text);
    noProblems(page);
    await page.close();

    const fresh = await openPage('index.html');
    check((await fresh.evaluate(() => window.studio.state.values.Size)) === '0.17', 'a fresh page does not start at the defaults');
    const generation = await started(fresh);
    // Dropped on the picture, as a modder drags the file in.
    await fresh.evaluate((base64) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], 'net.qx.dialglyphs.ini', {type: 'text/plain'}));
      document.getElementById('screen').dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));
    }, bytes.toString('base64'));
    await restarted(fresh, generation);
    const read = await fresh.evaluate(() => window.studio.state.values);
    check(JSON.stringify(read) === JSON.stringify(values), `read back ${JSON.stringify(read)}, set ${JSON.stringify(values)}`);
    noProblems(fresh);
    await fresh.close();
  },

  async 'a broken PNG leaves its slot empty with a message'() {
    const page = await openPage('index.html#Time=0&Debug=1&screen=1920x1080');
    const generation = await started(page);
    // A file far larger than any logo is named by its size and never read.
    const huge = Buffer.alloc(17 << 20);
    const pack = placeholderLogos.map((f) => f.name === 'jah.png' ? {...f, buffer: Buffer.from('GIF89a, not a PNG at all')}
                                         : f.name === 'rise.png' ? {...f, buffer: huge} : f);
    await page.setInputFiles('#open-logos', pack);
    await restarted(page, generation);
    await page.waitForTimeout(500);
    const messages = await page.evaluate(() => [...document.querySelectorAll('#logo-messages li')].map((li) => li.textContent).join('\n'));
    check(/^jah\.png: empty: .*stays empty/m.test(messages), 'no message for jah.png: ' + messages);
    check(/^rise\.png: empty: 17\.0 MB, far larger than any logo needs \(at most 16 MB is read\): it is not read/m.test(messages),
          'no message for the huge rise.png: ' + messages);
    const log = await logText(page);
    check(/^\/files\/texdb\/radio\/jah\.png: (0|0x0|\(nil\))$/m.test(log), 'the log does not show a null texture for jah:\n' + log);
    check(/^texdb\/radio\/dcfm\.png: 0x[0-9a-f]+$/m.test(log), 'the other logos did not load:\n' + log);
    // Jah Radio (row 2) stands two places right of Head Radio, the centre.
    const frame = await pixels(page);
    const backdrop = await pixels(page, 0, 0, null, null, 'backdrop');
    const piece = (rgba, r) => region(rgba, 1920, r.x, r.y, r.w, r.h);
    check(same(piece(frame, RIGHT_OUTER), piece(backdrop, RIGHT_OUTER)), 'the slot of the broken logo is not empty');
    check(!same(piece(frame, LEFT_INNER), piece(backdrop, LEFT_INNER)), 'the other slots are empty too');
    noProblems(page);
    await page.close();
  },

  async 'the still frame equals the preview\'s for three settings and screens'() {
    const cases = [
      ['defaults', '', '1920x1080', 1375],
      ['wide', 'Side=5&SideAlpha=200&Slide=900', '2340x1080', 1600],
      ['tall', 'Size=0.3&Y=0.1&HideText=0&Gap=0.2&Folder=my%20logos', '1440x1080', 2500],
    ];
    for (const [name, settings, screen, ms] of cases) {
      const lines = settings ? settings.split('&').map((pair) => decodeURIComponent(pair) + '\n').join('') : '';
      await checkStill(name, `${settings}${settings ? '&' : ''}screen=${screen}`, Buffer.from(lines), screen, ms);
    }
  },

  async 'on a phone the picture stays in view while the settings are used, every control takes a finger, a tap steps the station'() {
    const page = await openPage('index.html#Time=0&Debug=1&screen=1920x1080', await phone());
    await page.waitForFunction(() => document.getElementById('screen').dataset.drawn > 0);
    // Settings far down the page, used as a finger would: a typed value, a slider, a check box.
    for (const [selector, use] of [[field('Slide'), 'type'], ['#slider-Gap, input[type=range][aria-label=Gap]', 'slide'],
                                   [field('HideText'), 'tap'], [field('Folder'), 'type']]) {
      const control = page.locator(selector).first();
      await control.scrollIntoViewIfNeeded();
      const box = await control.boundingBox();
      if (use === 'type') {
        await control.tap();
        await control.fill(selector.includes('Folder') ? 'radio' : '300');
      } else if (use === 'slide') {
        await page.touchscreen.tap(box.x + box.width * 0.7, box.y + box.height / 2);
      } else {
        await control.tap();
      }
      const hidden = await outOfView(page.locator('canvas#screen'));
      check(hidden === 0, `${selector}: the picture is ${hidden.toFixed(0)} px out of view while it is used`);
      const controlHidden = await outOfView(control);
      check(controlHidden === 0 || use === 'slide', `${selector}: the control itself is ${controlHidden} px out of view`);
    }
    // Every control is at least 44 x 44 CSS px, the sliders' thumbs too.
    const small = await page.evaluate(() => {
      const targets = [...document.querySelectorAll('button, select, textarea, input, summary, label.file-button, a')]
        .filter((e) => !e.closest('.sr-only') && !e.classList.contains('sr-only') && e.getClientRects().length &&
                       getComputedStyle(e).visibility !== 'hidden' && !e.closest('.help'));
      const out = [];
      for (const e of targets) {
        const r = e.getBoundingClientRect();
        if (r.width < 44 || r.height < 44) out.push(`${e.tagName.toLowerCase()}#${e.id || e.textContent.trim().slice(0, 20)} ${r.width.toFixed(0)}x${r.height.toFixed(0)}`);
      }
      for (const slider of document.querySelectorAll('input[type=range]')) {
        const thumb = getComputedStyle(slider, '::-webkit-slider-thumb');
        if (parseFloat(thumb.width) < 44 || parseFloat(thumb.height) < 44) out.push(`${slider.id || slider.getAttribute('aria-label')}'s thumb ${thumb.width} x ${thumb.height}`);
      }
      return out;
    });
    check(small.length === 0, 'smaller than 44 x 44 CSS px: ' + small.join(', '));
    // A finger's tap right of the centre logo steps the station, zoomed to the strip a tap left
    // steps back.
    await page.evaluate(() => window.scrollTo(0, 0));
    const tapGame = async (x, y) => {
      const box = await page.locator('canvas#screen').boundingBox();
      await page.touchscreen.tap(box.x + (x + 0.5) * box.width / 1920, box.y + (y + 0.5) * box.height / 1080);
    };
    await tapGame(960 + 185, 108);
    await page.waitForFunction(() => document.getElementById('log').textContent.includes('\nstation 1\n'), null, {timeout: 5000});
    await page.locator('#zoom').tap();
    const zoomed = await page.locator('canvas#screen').boundingBox();
    check(zoomed.width > 412 * 1.5, `zoomed to the strip the picture is ${zoomed.width.toFixed(0)} px wide`);
    const centre = (await page.evaluate(() => {
      const c = document.getElementById('screen').getBoundingClientRect();
      return c.width / 1920 * (1051.8 - 868.2);
    }));
    check(centre >= 60, `zoomed, the centre logo is ${centre.toFixed(0)} CSS px wide`);
    await tapGame(960 - 185, 108);
    await page.waitForFunction(() => /station 1\nstation 0\n$/.test(document.getElementById('log').textContent), null, {timeout: 5000});
    noProblems(page);
    await page.close();
  },

  async 'axe finds nothing at the desktop and at the phone, with the strip shown and faded, and in the logo pack'() {
    for (const [where, on] of [['desktop', studio], ['phone', await phone()]]) {
      const page = await openPage('index.html#Time=700&screen=1920x1080', on);
      await page.waitForFunction(() => document.getElementById('screen').dataset.drawn > 0);
      const shown = await axeViolations(page);
      check(shown.length === 0, `${where}, strip shown: ${shown.join('; ')}`);
      await page.waitForFunction(() => /faded out/.test(document.getElementById('status').textContent), null, {timeout: 5000});
      await page.evaluate(() => document.querySelectorAll('details').forEach((d) => { d.open = true; }));
      const faded = await axeViolations(page);
      check(faded.length === 0, `${where}, strip faded, folds open: ${faded.join('; ')}`);
      // The logo pack's tab, a slot for each station and its folds open.
      await page.waitForFunction(() => window.studio.pack && window.studio.state.stations.length > 0 &&
        document.querySelectorAll('#pack-slots li').length === window.studio.state.stations.length);
      await page.click('#tab-pack');
      await page.evaluate(() => document.querySelectorAll('details').forEach((d) => { d.open = true; }));
      const pack = await axeViolations(page);
      check(pack.length === 0, `${where}, the logo pack's tab: ${pack.join('; ')}`);
      noProblems(page);
      await page.close();
    }
  },

  async 'the page works by keyboard alone, the picture included'() {
    const page = await openPage('index.html#Time=1500&Debug=1&screen=1920x1080');
    await page.waitForFunction(() => document.getElementById('screen').dataset.drawn > 0);
    // Tab reaches every control once, the picture among them: those of the settings' tab, then,
    // the logo pack's tab chosen by keyboard, those of the pack's.
    await page.waitForFunction(() => window.studio.pack);
    for (const tab of ['settings', 'pack']) {
      await page.focus('#tab-' + tab);
      await page.keyboard.press('Enter');
      // From the tab on, round once to where the walk began.
      const reached = [];
      for (let i = 0, left = 0; i < 250; i++) {
        await page.keyboard.press('Tab');
        const id = await page.evaluate(() => {
          const e = document.activeElement;
          return e === document.body ? null : e.id || e.tagName.toLowerCase() + ':' + e.textContent.trim().slice(0, 24);
        });
        if (id === null && left++ === 0) continue;
        if (id === null || reached.includes(id)) break;
        reached.push(id);
      }
      const controls = await page.evaluate(() => [...document.querySelectorAll('button, select, textarea, input, summary, canvas:not([aria-hidden=true]), [tabindex="0"], a[href]')]
        .filter((e) => !e.closest('[hidden]') && !e.disabled && !(e.closest('details:not([open])') && e.tagName !== 'SUMMARY') &&
                       (e.getClientRects().length || e.classList.contains('sr-only')))
        .map((e) => e.id || e.tagName.toLowerCase() + ':' + e.textContent.trim().slice(0, 24)));
      const missed = controls.filter((id) => !reached.includes(id));
      check(missed.length === 0, `with the ${tab} tab open, Tab does not reach: ` + missed.join(', '));
    }
    await page.focus('#tab-settings');
    await page.keyboard.press('Enter');
    // On the picture, the arrows tap beside the centre logo; Enter brings the faded strip back.
    // Enter first: a tap beside the logo steps only while the strip shows, and on a busy machine
    // the walk above can outlast its 1.5 s.
    await page.focus('canvas#screen');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => /strip shown/.test(document.getElementById('status').textContent), null, {timeout: 5000});
    await page.keyboard.press('ArrowRight');
    await page.waitForFunction(() => document.getElementById('log').textContent.includes('\nstation 1\n'), null, {timeout: 5000});
    await page.keyboard.press('ArrowLeft');
    await page.waitForFunction(() => /station 1\nstation 0\n$/.test(document.getElementById('log').textContent), null, {timeout: 5000});
    await page.waitForFunction(() => /faded out/.test(document.getElementById('status').textContent), null, {timeout: 5000});
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => /strip shown/.test(document.getElementById('status').textContent), null, {timeout: 5000});
    // A value typed into a setting's field and Enter; a check box by Space.
    const generation = await started(page);
    await page.focus(field('Side'));
    await page.keyboard.press('Control+A');
    await page.keyboard.type('1');
    await page.keyboard.press('Enter');
    await restarted(page, generation);
    check((await page.evaluate(() => window.studio.state.values.Side)) === '1', 'Side typed by keyboard did not take');
    const before = await started(page);
    await page.focus(field('HideText'));
    await page.keyboard.press('Space');
    await restarted(page, before);
    check((await page.evaluate(() => window.studio.state.values.HideText)) === '0', 'Space on HideText did not untick it');
    noProblems(page);
    await page.close();
  },

  async 'the first minute explains itself: loading until the first frame, then what the strip does and how to bring it back'() {
    const page = await studio.context.newPage();
    const seen = [];
    await page.exposeFunction('noteStatus', (text, frames) => seen.push([text, frames]));
    await page.addInitScript(() => {
      document.addEventListener('DOMContentLoaded', () => {
        const status = document.getElementById('status');
        const note = () => window.noteStatus(status.textContent, Number(document.getElementById('screen').dataset.drawn || 0));
        note();
        new MutationObserver(note).observe(status, {childList: true, characterData: true, subtree: true});
      });
    });
    await page.goto(base + 'index.html#Time=800&screen=1920x1080');
    await page.waitForFunction(() => /faded out/.test(document.getElementById('status').textContent), null, {timeout: 8000});
    check(seen.length > 0 && /loading/.test(seen[0][0]), 'the status did not start with loading: ' + JSON.stringify(seen[0]));
    const lateLoading = seen.filter(([text, frames]) => /loading/.test(text) && frames > 0);
    check(lateLoading.length === 0, 'the status said loading after the first frame');
    check(seen.some(([text]) => /^playing · station 0 .+ · strip shown$/.test(text)), 'no "strip shown" status: ' + JSON.stringify(seen.map((s) => s[0])));
    let [status, note] = await statusText(page);
    check(/^playing · station 0 .+ · strip faded out$/.test(status), 'status ' + status);
    check(/faded out/.test(note) && /tap the top centre/.test(note) && /change the station/.test(note), 'the note does not say how to bring it back: ' + note);
    check(!/fps|ms,/.test(status), 'developer figures in the status: ' + status);
    await page.uncheck('#name-shown');
    await page.waitForFunction(() => /station name not shown/.test(document.getElementById('status').textContent), null, {timeout: 5000})
      .catch(async (e) => { throw new Error('after unticking the name: ' + (await statusText(page)).join(' / ')); });
    [status, note] = await statusText(page);
    check(/station name/.test(note) && /Tick/.test(note), 'with the name hidden the note says ' + note);
    // The plug-in takes the name as gone once it has been away for its grace and the fade-out.
    await page.waitForTimeout(1300);
    await page.check('#name-shown');
    await page.waitForFunction(() => /strip shown/.test(document.getElementById('status').textContent), null, {timeout: 5000})
      .catch(async (e) => { throw new Error('after ticking the name: ' + (await statusText(page)).join(' / ') + JSON.stringify(seen.slice(-6)) + await page.evaluate(() => window.studio.state.nameShown + ' ' + document.getElementById('name-shown').checked)); });
    await page.close();
  },

  async 'the report shows warnings first, what was read as meant folded beneath them'() {
    const page = await openPage('index.html#SideAlpha=0&screen=1920x1080');
    await page.waitForFunction(() => document.getElementById('screen').dataset.drawn > 0);
    const report = await page.evaluate(() => {
      const holder = document.getElementById('report');
      const firstList = holder.querySelector(':scope > ul');
      const fold = holder.querySelector('details');
      return {first: firstList ? [...firstList.children].map((li) => li.className + ' ' + li.textContent) : [],
              foldOpen: fold && fold.open, folded: fold ? [...fold.querySelectorAll('li')].map((li) => li.className) : [],
              summary: fold ? fold.querySelector('summary').textContent : ''};
    });
    check(report.first.length > 0 && report.first.every((line) => line.startsWith('warning ')), 'not warnings first: ' + report.first.join(' | '));
    check(report.first.some((line) => /SideAlpha=0/.test(line)), 'the SideAlpha warning is not among the first: ' + report.first.join(' | '));
    check(report.foldOpen === false && report.folded.filter((k) => k === 'value').length === 15, `the fold: ${report.summary}, open ${report.foldOpen}`);
    // The help's pointers to the documentation are links into the manual that comes with the site.
    const links = await page.evaluate(() => [...document.querySelectorAll('#controls .help a')].map((a) => a.getAttribute('href')));
    check(links.length >= 2 && links.every((href) => /^manual\.html#[a-z-]+$/.test(href)), 'help links: ' + links.join(' '));
    const manual = await studio.context.newPage();
    for (const href of new Set(links)) {
      await manual.goto(base + href);
      check(await manual.evaluate((id) => !!document.getElementById(id), href.split('#')[1]), `${href}: no such section in the manual`);
    }
    await manual.close();
    noProblems(page);
    await page.close();
  },

  async 'the report panel shows the summary and the warnings of the preview\'s report, for a misspelt and a CR file and a Folder outside texdb; a UTF-16 file is refused in the report\'s words'() {
    const utf16 = (text) => Buffer.concat([Buffer.from([0xFF, 0xFE]), Buffer.from(text, 'utf16le')]);
    const files = {
      misspelt: [Buffer.from('[Dialglyphs]\r\nSzie=0.25\r\nSideAplha=200\r\nHideTxt=0\r\nSize = 0,2\r\n'),
                 '1 warning, 3 unknown keys, 0 empty logo slots'],
      utf16: [utf16('[Dialglyphs]\r\nSize=0.25\r\nSide=3\r\n'), '1 warning, 0 unknown keys, 0 empty logo slots'],
      cr: [Buffer.from('[Dialglyphs]\rSize=0.25\rSide=3'), '1 warning, 0 unknown keys, 0 empty logo slots'],
      folder: [Buffer.from('Time=0\nFolder=../x\nSide=20\nSize=0.3\nSideAlpha=300\nY=-0.1\n'), null],
    };
    const page = await openPage('index.html#screen=1920x1080');
    for (const [name, [bytes, summary]] of Object.entries(files)) {
      // The preview's report of the same file under the same name, on the same screen.
      const directory = join(work, 'report-' + name);
      mkdirSync(directory, {recursive: true});
      writeFileSync(join(directory, 'net.qx.dialglyphs.ini'), bytes);
      writeFileSync(join(directory, 'plan.txt'), '0 name on\n100 end\n');
      execFileSync(preview, ['--settings', 'net.qx.dialglyphs.ini', '--timeline', 'plan.txt', '--frames', '100', '--out', 'out'],
                   {cwd: directory, stdio: 'pipe'});
      const report = readFileSync(join(directory, 'out', 'report.txt'), 'utf8').split('\n');
      const warnings = report.filter((line) => line.startsWith('net.qx.dialglyphs.ini') && / warning: /.test(line));

      const readPanel = () => page.evaluate(() => {
        const holder = document.getElementById('report');
        const list = holder.querySelector(':scope > ul');
        return {verdict: holder.querySelector('.verdict').textContent, first: holder.firstElementChild.className,
                warnings: list ? [...list.children].map((li) => li.textContent) : []};
      });
      if (name === 'utf16') {
        // Text the plug-in reads as nothing never becomes the settings: the page says why in the
        // report's own words for the encoding, and the panel keeps the settings it has.
        const before = await readPanel();
        const encoding = /the file is (UTF-16 \([^)]*\))/.exec(warnings[0] || '');
        check(encoding, `${name}: the preview names no encoding: ${warnings[0]}`);
        await page.setInputFiles('#open-settings', {name: 'net.qx.dialglyphs.ini', mimeType: 'text/plain', buffer: bytes});
        await page.waitForFunction((words) => document.getElementById('file-note').textContent.includes(words) &&
                                   /save it as UTF-8 or plain text/.test(document.getElementById('file-note').textContent),
                                   'is text saved as ' + encoding[1]);
        check(JSON.stringify(await readPanel()) === JSON.stringify(before), `${name}: the panel changed for a file not taken`);
        continue;
      }
      const generation = await started(page);
      await page.setInputFiles('#open-settings', {name: 'net.qx.dialglyphs.ini', mimeType: 'text/plain', buffer: bytes});
      await restarted(page, generation);
      await page.waitForFunction(() => document.querySelector('#report .verdict'));
      const panel = await readPanel();
      check(panel.first === 'verdict', `${name}: the panel does not begin with the summary`);
      check(panel.verdict === report[0], `${name}: the panel's summary "${panel.verdict}", the preview's "${report[0]}"`);
      check(!summary || panel.verdict === summary, `${name}: the summary "${panel.verdict}", not "${summary}"`);
      check(JSON.stringify(panel.warnings) === JSON.stringify(warnings),
            `${name}: the panel's warnings\n  ${panel.warnings.join('\n  ')}\nthe preview's\n  ${warnings.join('\n  ')}`);
    }
    // With the folder outside texdb the game goes on, and draws no logo.
    await page.waitForFunction(() => document.getElementById('screen').dataset.drawn > 3);
    const frame = await pixels(page, CENTRE.x, CENTRE.y, CENTRE.w, CENTRE.h);
    const backdrop = await pixels(page, CENTRE.x, CENTRE.y, CENTRE.w, CENTRE.h, 'backdrop');
    check(same(frame, backdrop), 'a logo is drawn from a folder outside texdb');
    noProblems(page);
    await page.close();
  },

  async 'the manual shows every picture of the documents, and a count agrees with its noun'() {
    const documents = ['../../../README.md', '../../../docs/modding.md']
      .map((path) => readFileSync(new URL(path, import.meta.url), 'utf8')).join('\n');
    const pictures = (documents.match(/!\[[^\]]*\]\(|<img /g) || []).length;
    const manual = await openCheckedManual();
    const shown = await manual.evaluate(async () => {
      const images = [...document.images];
      await Promise.all(images.map((image) => image.decode().catch(() => {})));
      return images.map((image) => [image.getAttribute('src'), image.naturalWidth]);
    });
    check(shown.length === pictures && shown.every(([, width]) => width > 0),
          `the documents show ${pictures} pictures, the manual ${JSON.stringify(shown)}`);
    noProblems(manual);
    await manual.close();
    const page = await openPage('index.html');
    await pasteFile(page, '; one comment\nSize=0.2\n');
    const summary = await page.evaluate(() => document.querySelector('#report details summary').textContent);
    check(/, 1 line that changes nothing$/.test(summary), 'the report says: ' + summary);
    noProblems(page);
    await page.close();
  },

  async 'a frame redrawn in part equals the frame drawn whole, also through the layers, and data-drawn counts the frames'() {
    const page = await openPage('index.html#Time=0&Slide=3000&Side=3&HideText=0&screen=1920x1080');
    await page.waitForFunction(() => document.getElementById('screen').dataset.drawn > 5);
    await clickGame(page, 960 + 185, 108); // a slide of three seconds
    await page.waitForTimeout(700);
    await page.click('#pause');
    const counted = await drawn(page);
    await page.waitForTimeout(300);
    check(await drawn(page) === counted, 'frames drawn while paused');
    await page.click('#pause');
    await page.waitForTimeout(400);
    await page.click('#pause');
    const after = await drawn(page);
    check(after > counted + 5, `data-drawn went from ${counted} to ${after} in 400 ms of play`);
    // Mid-slide the layers are in view: canvas#screen takes the strip's band beside them.
    check(await page.evaluate(() => document.getElementById('stage').classList.contains('layered')), 'no layers in view mid-slide');
    const kept = await pixels(page);
    await page.evaluate(() => {
      const core = window.studio.game.core;
      core._studio_redraw_whole();
      const context = document.getElementById('screen').getContext('2d');
      context.putImageData(new ImageData(new Uint8ClampedArray(core.HEAPU8.buffer, core._studio_pixels(), 1920 * 1080 * 4), 1920, 1080), 0, 0);
    });
    const whole = await pixels(page);
    const differ = differingBytes(kept, whole);
    check(differ === 0, `${differ} bytes of the picture drawn in part differ from the same frame drawn whole`);
    noProblems(page);
    await page.close();
  },

  async 'while the game plays, the layers in view show the picture of canvas#screen'() {
    // Paused, the page changes nothing: the picture in view is taken with the layers showing
    // it, then with canvas#screen alone. They may differ only where the browser's scaling
    // blends a layer's edge: the picture's outermost pixels and a band's first and last rows.
    // The picture's size on the screen varies: the phone's zoomed strip is enlarged, a
    // 1000 px wide window shows it at a third (drawn from halved copies, mipmaps).
    const compare = async (page, where) => {
      const layered = () => document.getElementById('stage').classList.contains('layered') &&
                            document.querySelectorAll('#stage canvas.layer').length > 1;
      await page.waitForFunction(layered, null, {timeout: 5000}).catch(() => { throw new Error(`${where}: no layers in view`); });
      const geometry = await page.evaluate(() => {
        const frame = document.getElementById('stage-frame').getBoundingClientRect();
        const picture = document.getElementById('screen').getBoundingClientRect();
        const rows = [...document.querySelectorAll('#stage canvas.layer:not(#backdrop-layer)')]
          .flatMap((band) => { const r = band.getBoundingClientRect(); return [r.top - frame.top, r.bottom - frame.top]; });
        return {scale: devicePixelRatio, rows, left: picture.left - frame.left, right: picture.right - frame.left,
                top: picture.top - frame.top, bottom: picture.bottom - frame.top,
                pixel: picture.width * devicePixelRatio / document.getElementById('screen').width};
      });
      const shot = async (name) => {
        const path = join(work, `layers-${where}-${name}.png`);
        await page.locator('#stage-frame').screenshot({path});
        return readPng(path);
      };
      const shown = await shot('layered');
      await page.evaluate(() => document.getElementById('stage').classList.remove('layered'));
      const whole = await shot('whole');
      await page.evaluate(() => document.getElementById('stage').classList.add('layered'));
      check(shown.width === whole.width && shown.height === whole.height, `${where}: the two pictures differ in size`);
      // Near an edge: within two pixels of the picture, which enlarged are several of the
      // screenshot's, and within six of the screenshot's, which the halved copies reach.
      const reach = Math.max(6, 2 * geometry.pixel);
      const near = (value, edges) => edges.some((edge) => Math.abs(value - edge * geometry.scale) < reach);
      let elsewhere = 0, first = '';
      for (let y = 0; y < whole.height; y++)
        for (let x = 0; x < whole.width; x++) {
          const i = (y * whole.width + x) * 4;
          if (shown.rgba[i] === whole.rgba[i] && shown.rgba[i + 1] === whole.rgba[i + 1] && shown.rgba[i + 2] === whole.rgba[i + 2]) continue;
          if (near(x, [geometry.left, geometry.right]) || near(y, [geometry.top, geometry.bottom, ...geometry.rows])) continue;
          if (!elsewhere++) first = `(${x}, ${y})`;
        }
      check(elsewhere === 0, `${where}: ${elsewhere} pixels in view differ from canvas#screen's picture away from a layer's edge, the first at ${first}`);
      return geometry.rows.length / 2;
    };
    for (const [where, on, size] of [['desktop', studio, null], ['phone', await phone(), null], ['a narrow window', studio, [1000, 900]]]) {
      const page = await openPage('index.html#Time=0&Slide=3000&Side=3&HideText=0&screen=1920x1080', on);
      if (size) await page.setViewportSize({width: size[0], height: size[1]});
      await page.waitForFunction(() => document.getElementById('screen').dataset.drawn > 5);
      await clickGame(page, 960 + 185, 108); // a slide: the strip's band changes, the game's text too
      await page.waitForTimeout(600);
      await page.click('#pause');
      const bands = await compare(page, where + ', sliding');
      check(bands === 2, `${where}: ${bands} bands while the strip slides and the game's text changes, not 2`);
      // A change the bands do not hold (the strip moved down) shows canvas#screen, then new layers.
      await page.click('#pause');
      const before = await started(page);
      await page.fill(field('Y'), '0.3');
      await page.locator(field('Y')).first().blur(); // a typed value is taken on change
      await restarted(page, before);
      await clickGame(page, 960 + 185, 0.3 * 1080 + 100);
      await page.waitForTimeout(600);
      await page.click('#pause');
      await compare(page, where + ', the strip moved down');
      await page.click('#zoom');
      await page.waitForTimeout(100);
      await compare(page, where + ', zoomed');
      noProblems(page);
      await page.close();
    }
  },

  async 'the first backdrop is the same whether the worker drew it or the page itself'() {
    const page = await openPage('index.html#screen=2340x1080');
    await page.waitForFunction(() => document.getElementById('screen').dataset.drawn > 0);
    const differ = await page.evaluate(async () => {
      const width = 2340, height = 1080, bytes = width * height * 4;
      const first = window.studio.backdrop().slice(); // the first start's, from either
      const byWorker = await new Promise((done, fail) => {
        const worker = new Worker('backdrop-worker.js');
        worker.onmessage = ({data}) => {
          worker.terminate();
          if (data.pixels) done(data.pixels);
          else fail(new Error(data.error));
        };
        worker.postMessage({module: wasmModule, width, height});
      });
      const core = await newCore();
      const pointer = core._studio_draw_backdrop(width, height);
      const here = core.HEAPU8.slice(pointer, pointer + bytes);
      const count = (a, b) => a.length === b.length ? a.reduce((n, v, i) => n + (v !== b[i] ? 1 : 0), 0) : -1;
      return {workerAndHere: count(byWorker, here), firstAndHere: count(first, here)};
    });
    check(differ.workerAndHere === 0, `${differ.workerAndHere} bytes of the worker's backdrop differ from the page's own`);
    check(differ.firstAndHere === 0, `${differ.firstAndHere} bytes of the first start's backdrop differ from the page's own`);
    noProblems(page);
    await page.close();
  },

  async 'a second studio on a taken port says so and names --port'() {
    const taken = await new Promise((resolve) => { const server = createServer(); server.listen(0, '127.0.0.1', () => resolve(server)); });
    const port = String(taken.address().port);
    let said = '';
    try {
      execFileSync(process.execPath, [fileURLToPath(new URL('../serve.mjs', import.meta.url)), site, port], {stdio: 'pipe'});
    } catch (error) {
      said = String(error.stderr);
      check(error.status === 1, 'exit status ' + error.status);
    }
    taken.close();
    check(/port \d+ .*is taken/.test(said) && said.includes('--port N') && !/\n\s+at /.test(said), 'it said: ' + said);
  },

  async 'the site is not built over the files it is made from'() {
    // Built there, the page's sources would be copied over themselves and index.html emptied.
    for (const dir of ['tools/studio/site', 'build-studio/site', 'build-studio/../tools/studio/site/']) {
      const before = readFileSync(resolve('tools/studio/site/index.html'), 'utf8');
      let said = '', status = 0;
      try {
        execFileSync('bash', [resolve('scripts/studio'), '--build-only', dir], {stdio: 'pipe', cwd: resolve('.')});
      } catch (error) {
        said = String(error.stderr);
        status = error.status;
      }
      check(status === 2, `--build-only ${dir}: exit status ${status}`);
      check(said.includes(`--build-only ${dir}`) && said.includes('a directory of its own'), `--build-only ${dir}: it said: ${said}`);
      check(readFileSync(resolve('tools/studio/site/index.html'), 'utf8') === before, `--build-only ${dir}: index.html changed`);
    }
  },

  // The browser's decoder is the same libpng, built from its Debian source: every conformance image
  // gives the host's verdict and pixels (tests/png_conformance.txt, also held by the ARM build).
  async 'the conformance images decode in the browser as libpng decodes them on the host'() {
    const images = resolve('build/debian-sources/libpng1.6');
    let table;
    try {
      table = readFileSync(resolve('tests/png_conformance.txt'), 'utf8').trim().split('\n');
      readdirSync(join(images, 'contrib/pngsuite'));
    } catch (error) {
      if (process.env.DIALGLYPHS_REQUIRE_PNG_CONFORMANCE) throw new Error('no conformance images in ' + images);
      console.log('SKIP  no conformance images in ' + images);
      return;
    }
    const files = table.map((line) => readFileSync(join(images, line.split(' ')[0])).toString('base64'));
    const page = await openPage('index.html#screen=1920x1080');
    const verdicts = await page.evaluate(async (files) => {
      const core = await newCore();
      return files.map((base64) => {
        const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
        const pointer = core._malloc(bytes.length);
        core.HEAPU8.set(bytes, pointer);
        const decoded = core._studio_decode_png(pointer, bytes.length);
        core._free(pointer);
        if (!decoded) return 'rejected';
        const width = core._studio_decoded_width(), height = core._studio_decoded_height();
        const rgba = core.HEAPU8.subarray(core._studio_decoded_pixels(), core._studio_decoded_pixels() + width * height * 4);
        let hash = 14695981039346656037n; // FNV-1a, 64 bits, as the host's test takes it
        for (const byte of rgba) hash = BigInt.asUintN(64, (hash ^ BigInt(byte)) * 1099511628211n);
        return `${width}x${height} ${hash.toString(16).padStart(16, '0')}`;
      });
    }, files);
    const wrong = table.filter((line, i) => line !== line.split(' ')[0] + ' ' + verdicts[i]);
    check(wrong.length === 0, wrong.length + ' of ' + table.length + ' differ, e.g. ' + wrong.slice(0, 3).join('; ') +
          ' (the browser: ' + verdicts[table.indexOf(wrong[0])] + ')');
    noProblems(page);
    await page.close();
  },
};

// The picture of docs/modding.md: the strip after a tap, the file, the report and the log.
async function takeScreenshot() {
  const page = await openPage('index.html#Time=0&Debug=1&HideText=0&screen=1920x1080');
  await page.setViewportSize({width: 1600, height: 1180});
  await page.waitForTimeout(400);
  await clickGame(page, 960 + 185, 108);
  await page.waitForTimeout(900);
  await page.screenshot({path: screenshotPath});
  noProblems(page);
  await page.close();
  // Beside it (NAME-phone.png) the phone a minute in: the strip faded, the note saying why,
  // the settings scrolled beneath the pinned picture.
  const phonePage = await openPage('index.html#screen=1920x1080', await phone());
  await phonePage.waitForFunction(() => /faded out/.test(document.getElementById('status').textContent), null, {timeout: 10000});
  await phonePage.locator(field('Time')).first().scrollIntoViewIfNeeded();
  await phonePage.screenshot({path: screenshotPath.replace(/\.png$/, '') + '-phone.png'});
  noProblems(phonePage);
  await phonePage.close();
}

let {ran, failed} = await runTests(tests);
if (screenshotPath) {
  try {
    await takeScreenshot();
    console.log('wrote ' + screenshotPath);
  } catch (error) {
    failed++;
    console.log('FAIL  screenshot: ' + error.message);
  }
}
await studio.close();
if (phoneStudio) await phoneStudio.close();
rmSync(work, {recursive: true, force: true});
console.log(failed ? `${failed} of ${ran} studio tests FAILED` : `all ${ran} studio tests passed`);
process.exit(failed ? 1 : 0);
