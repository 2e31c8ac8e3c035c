// The studio's tests in a real browser: Debian's chromium, headless, on the built site served
// under a sub-path, with the preview program as the reference for every picture.
// usage: node studio-tests.mjs SITE_DIR PREVIEW_PROGRAM [--screenshot PNG]
// Prints one line per test and exits 1 when any failed.
import {execFileSync} from 'node:child_process';
import {mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, symlinkSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';
import {openCheckedPage, openStudio} from './browser.mjs';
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

// ---- Helpers ----------------------------------------------------------------------------------

function check(condition, message) {
  if (!condition) throw new Error(message);
}

// A page that records every console error, uncaught exception and request outside its origin.
async function openPage(address) {
  return openCheckedPage(studio, base + address);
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
    // A byte-order mark before the first key, NUL bytes, a 100,000-byte line whose piece past
    // its first 255-byte reads sets Side, CR line ends, and every key twice.
    const keys = {Size: ['0.3', '0.22'], Y: ['0.5', '0.03'], Time: ['100', '0'], FadeIn: ['9', '0'], FadeOut: ['1', '700'],
                  Side: ['1', '3'], SideScale: ['2', '0.7'], SideAlpha: ['0', '160'], Gap: ['1', '0.15'],
                  Slide: ['5', '800'], Touch: ['0', '1'], GameRadio: ['1', '0'], HideText: ['1', '0'],
                  Folder: ['first', 'second'], Debug: ['0', '1']};
    let file = '\ufeffSize=0.4\r\n';
    for (const round of [0, 1]) for (const [key, values] of Object.entries(keys)) file += `${key}=${values[round]}\r\n`;
    file += 'Gap=0.1\u0000Gap=0.9\n';
    file += ';' + 'x'.repeat(254) + 'Side=4' + 'y'.repeat(100000 - 261) + '\n';
    const bytes = Buffer.from(file, 'utf8');
    const page = await openPage('index.html');
    await pasteFile(page, file);
    await page.waitForTimeout(300);
    const shown = await page.evaluate(() => ({values: window.studio.state.values, hash: location.hash}));
    check(shown.values.Side === '4' && shown.values.Size === '0.22' && shown.values.Folder === 'second' && shown.values.Gap === '0.1',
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
}

let failed = 0;
for (const [name, run] of Object.entries(tests)) {
  const began = Date.now();
  try {
    await run();
    console.log(`PASS  ${name}  (${((Date.now() - began) / 1000).toFixed(1)} s)`);
  } catch (error) {
    failed++;
    console.log(`FAIL  ${name}\n      ${String(error.message || error).split('\n').join('\n      ')}`);
  }
}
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
rmSync(work, {recursive: true, force: true});
console.log(failed ? `${failed} of ${Object.keys(tests).length} studio tests FAILED` : `all ${Object.keys(tests).length} studio tests passed`);
process.exit(failed ? 1 : 0);
