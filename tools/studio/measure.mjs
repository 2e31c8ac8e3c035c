// The studio's measurements (a benchmark, not a test): frames a second at 1920x1080 in headless
// chromium with each frame's time split into the plug-in (with the substitute game's part),
// drawing and display; the site's download size gzip-compressed, file by file; and the time
// from a settings change to the new picture.
// usage: node tools/studio/measure.mjs SITE_DIR  (after npm ci in tools/studio/)
import {readdirSync, readFileSync, statSync} from 'node:fs';
import {join, relative} from 'node:path';
import {gzipSync} from 'node:zlib';
import {openStudio} from './tests/browser.mjs';

const site = process.argv[2];
if (!site) {
  console.error('usage: node measure.mjs SITE_DIR');
  process.exit(2);
}

// ---- Download size.
const files = [];
const walk = (directory) => {
  for (const name of readdirSync(directory)) {
    const path = join(directory, name);
    if (statSync(path).isDirectory()) walk(path);
    else {
      const bytes = readFileSync(path);
      files.push({name: relative(site, path), size: bytes.length, gzip: gzipSync(bytes, {level: 9}).length});
    }
  }
};
walk(site);
files.sort((a, b) => b.gzip - a.gzip);
const total = files.reduce((sum, f) => sum + f.gzip, 0);
console.log(`site: ${files.length} files, ${(files.reduce((s, f) => s + f.size, 0) / 1024).toFixed(1)} KB, ` +
            `gzip-compressed ${(total / 1024).toFixed(1)} KB (goal: under 500 KB)`);
const logos = files.filter((f) => f.name.startsWith('logos'));
for (const f of files.filter((f) => !f.name.startsWith('logos')))
  console.log(`  ${f.name.padEnd(20)} ${(f.size / 1024).toFixed(1).padStart(7)} KB  gzip ${(f.gzip / 1024).toFixed(1).padStart(6)} KB`);
console.log(`  ${'logos/ (11 PNG)'.padEnd(20)} ${(logos.reduce((s, f) => s + f.size, 0) / 1024).toFixed(1).padStart(7)} KB  ` +
            `gzip ${(logos.reduce((s, f) => s + f.gzip, 0) / 1024).toFixed(1).padStart(6)} KB`);

// ---- Frames and settings changes in the browser.
const studio = await openStudio(site, {width: 2200, height: 1400});
const page = await studio.context.newPage();
// Time=0: the strip stays while the name shows, so every frame draws it.
await page.goto(studio.origin + "/index.html#Time=0&screen=1920x1080");
await page.evaluate(() => window.studio.ready);
await page.waitForTimeout(1500);

// Frames as the page runs them, paced by the browser's animation frames.
const paced = await page.evaluate(() => new Promise((done) => {
  const timing = window.studio.timing;
  setTimeout(() => done({fps: timing.fps, ...timing.last}), 3200);
}));
// Frames back to back: how many the page could run a second.
const unpaced = await page.evaluate(() => {
  const core = window.studio.game.core;
  const canvas = document.getElementById('screen'), context = canvas.getContext('2d');
  const n = 120, w = canvas.width, h = canvas.height;
  let plugin = 0, drawing = 0, display = 0;
  core._studio_drawing_ms();
  const began = performance.now();
  for (let i = 0; i < n; i++) {
    const t0 = performance.now();
    core._studio_frame(100000 + i * 17, 1);
    const t1 = performance.now();
    const d = core._studio_drawing_ms();
    const pixels = new Uint8ClampedArray(core.HEAPU8.buffer, core._studio_pixels(), w * h * 4);
    context.putImageData(new ImageData(pixels, w, h), 0, 0);
    const t2 = performance.now();
    plugin += t1 - t0 - d;
    drawing += d;
    display += t2 - t1;
  }
  context.getImageData(0, 0, 1, 1); // the canvas has really taken the last picture
  const ms = performance.now() - began;
  return {fps: n * 1000 / ms, pluginMs: plugin / n, drawingMs: drawing / n, displayMs: display / n};
});
const show = (name, r) => console.log(`${name}: ${r.fps.toFixed(1)} frames a second; a frame: plug-in and game ` +
  `${r.pluginMs.toFixed(3)} ms, drawing ${r.drawingMs.toFixed(2)} ms, display ${r.displayMs.toFixed(2)} ms`);
console.log('1920x1080, headless chromium:');
show('  paced by animation frames', paced);
show('  back to back', unpaced);

// Settings change to new picture: a value typed into a control (the settings file's lines below,
// one after the other), until the new instance's first picture is on the canvas.
const changes = [];
for (const line of ['Size=0.2', 'Side=3', 'Gap=0.1', 'SideAlpha=150', 'Size=0.17', 'Side=2', 'Y=0.03', 'Slide=400',
                    'Time=0', 'FadeIn=300']) {
  const [key, value] = line.split('=');
  const before = await page.evaluate(() => document.getElementById('screen').dataset.started);
  await page.fill('#set-' + key, value);
  await page.dispatchEvent('#set-' + key, 'change');
  await page.waitForFunction((b) => document.getElementById('screen').dataset.started !== b, before);
  changes.push(await page.evaluate(() => window.studio.timing.pictureMs));
}
changes.sort((a, b) => a - b);
console.log(`settings change to new picture: median ${changes[changes.length >> 1].toFixed(1)} ms, ` +
            `slowest ${changes[changes.length - 1].toFixed(1)} ms of ${changes.length} (goal: under 100 ms)`);
await studio.close();
