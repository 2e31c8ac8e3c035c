// The studio's measurements (a benchmark, not a test), in headless chromium at the desktop and
// at a phone (412 x 915 CSS px, touch, device scale 2.625, the CPU slowed fourfold): the time
// from navigation to the first frame on the canvas; frames drawn a second at a 1920x1080 game
// screen with the strip at rest and while it slides without end (also with the game's station
// name shown), each frame's time split into the plug-in (with the substitute game's part),
// drawing and display; at the desktop also frames back to back and the time from a settings
// change to the new picture; the site's download size gzip-compressed, file by file.
// usage: node tools/studio/measure.mjs SITE_DIR  (after npm ci in tools/studio/)
import {readdirSync, readFileSync, statSync} from 'node:fs';
import {loadavg} from 'node:os';
import {join, relative} from 'node:path';
import {gzipSync} from 'node:zlib';
import {PHONE, openStudio, slowAsAPhone} from './tests/browser.mjs';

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
// The manual's pictures: the manual page shows them, the studio page never loads them.
const manualPictures = files.filter((f) => f.name.startsWith('manual-pictures/'));
files.splice(0, files.length, ...files.filter((f) => !manualPictures.includes(f)));
files.sort((a, b) => b.gzip - a.gzip);
const total = files.reduce((sum, f) => sum + f.gzip, 0);
console.log(`site: ${files.length} files, ${(files.reduce((s, f) => s + f.size, 0) / 1024).toFixed(1)} KB, ` +
            `gzip-compressed ${(total / 1024).toFixed(1)} KB (goal: under 1.5 MB, and what loads before the first frame ` +
            'under 500 KB, both checked by tests/pack-tests.mjs)');
const logos = files.filter((f) => f.name.startsWith('logos'));
for (const f of files.filter((f) => !f.name.startsWith('logos')))
  console.log(`  ${f.name.padEnd(20)} ${(f.size / 1024).toFixed(1).padStart(7)} KB  gzip ${(f.gzip / 1024).toFixed(1).padStart(6)} KB`);
console.log(`  not counted: manual-pictures/, the manual's ${manualPictures.length} pictures, ` +
            `gzip ${(manualPictures.reduce((s, f) => s + f.gzip, 0) / 1024).toFixed(1)} KB`);
console.log(`  ${`logos/ (${logos.length} PNG)`.padEnd(20)} ${(logos.reduce((s, f) => s + f.size, 0) / 1024).toFixed(1).padStart(7)} KB  ` +
            `gzip ${(logos.reduce((s, f) => s + f.gzip, 0) / 1024).toFixed(1).padStart(6)} KB`);

// ---- In the browser.
const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];
const field = (key) => `input#set-${key}, input#value-${key}`;

async function openAt(studio, address, phone) {
  const page = await studio.context.newPage();
  if (phone) await slowAsAPhone(page);
  await page.goto(studio.origin + '/' + address);
  await page.waitForFunction(() => Number(document.getElementById('screen').dataset.drawn) > 0, null, {timeout: 30000});
  return page;
}

// Frames drawn a second over five seconds, counted by the canvas's data-drawn, and the page's
// own split of a frame's time (its last second).
async function framesPerSecond(page) {
  return page.evaluate(() => new Promise((done) => {
    const canvas = document.getElementById('screen');
    const from = Number(canvas.dataset.drawn), began = performance.now();
    setTimeout(() => done({fps: (Number(canvas.dataset.drawn) - from) * 1000 / (performance.now() - began),
                           ...window.studio.timing.last}), 5000);
  }));
}

const show = (name, r) => console.log(`  ${name}: ${r.fps.toFixed(1)} frames a second; a frame: plug-in and game ` +
  `${r.pluginMs.toFixed(3)} ms, drawing ${r.drawingMs.toFixed(2)} ms, display ${r.displayMs.toFixed(2)} ms`);

console.log(`load average of this machine at the start: ${loadavg().map((l) => l.toFixed(1)).join(' ')} (${(await import('node:os')).cpus().length} cores)`);
// On a virtual machine its host may take the processors away ("steal" in /proc/stat), which
// slows everything measured here as much as other work on the machine does: told per part.
const cpuTimes = () => {
  try {
    const [user, nice, system, idle, iowait, irq, softirq, steal] =
      readFileSync('/proc/stat', 'utf8').split('\n')[0].trim().split(/\s+/).slice(1).map(Number);
    return {busy: user + nice + system + irq + softirq, all: user + nice + system + idle + iowait + irq + softirq + steal, steal};
  } catch (e) {
    return null;
  }
};
const stolen = (from) => {
  const to = cpuTimes();
  if (!from || !to || to.all === from.all) return '';
  const steal = to.steal - from.steal, busy = to.busy - from.busy;
  return `  meanwhile the host took ${(100 * steal / (to.all - from.all)).toFixed(1)}% of the processors' time, ` +
         `and this machine used ${(100 * busy / (to.all - from.all)).toFixed(1)}%`;
};
for (const [name, device, phone] of [['desktop (1600 x 1000)', null, false], ['phone (412 x 915, CPU slowed fourfold)', PHONE, true]]) {
  const studio = await openStudio(site, device ? {device} : {width: 1600, height: 1000});
  const times = cpuTimes();
  console.log(name + ', a 1920x1080 game screen:');
  // The first frame of a fresh page, from navigation, seven times.
  const firsts = [];
  for (let i = 0; i < 7; i++) {
    const page = await openAt(studio, 'index.html', phone);
    firsts.push(await page.evaluate(() => window.studio.timing.firstFrameMs));
    await page.close();
  }
  console.log(`  first frame after navigation: median ${median(firsts).toFixed(0)} ms, ` +
              `${Math.min(...firsts).toFixed(0)} to ${Math.max(...firsts).toFixed(0)} ms in 7 loads (goal: within 1000 ms)`);
  // Time=0: the strip stays while the name shows. At rest a frame draws what the last did, so
  // nothing is drawn again; sliding, every frame moves every logo.
  const rest = await openAt(studio, 'index.html#Time=0&screen=1920x1080', phone);
  await rest.waitForTimeout(1500);
  show('strip at rest', await framesPerSecond(rest));
  await rest.close();
  // Sliding with the game's own station name shown too (HideText=0): the name stays as it is
  // while the strip slides, and is not drawn again.
  for (const [what, extra] of [['', ''], [', the game\'s name shown', '&HideText=0']]) {
    const sliding = await openAt(studio, 'index.html#Time=0&Slide=1000000&Side=3&screen=1920x1080' + extra, phone);
    await sliding.evaluate(() => {
      const core = window.studio.game.core; // a tap right of the centre logo: a slide of 1000 s
      core._studio_touch(FACTS.touch.down, 0, 960 + 185, 100);
      core._studio_touch(FACTS.touch.up, 0, 960 + 185, 100);
    });
    await sliding.waitForTimeout(1500);
    show(`strip sliding every frame (Side=3, seven logos${what})`, await framesPerSecond(sliding));
    await sliding.close();
  }
  if (!phone) await desktopOnly(studio);
  await studio.close();
  const steal = stolen(times);
  if (steal) console.log(steal);
}

async function desktopOnly(studio) {
  const page = await openAt(studio, 'index.html#Time=0&screen=1920x1080', false);
  await page.waitForTimeout(1000);
  // Frames back to back, every one drawn whole: how many the page could run a second.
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
      core._studio_redraw_whole();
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
  show('back to back, each frame drawn whole', unpaced);
  // Settings change to new picture: a value typed into a control, until the new instance's
  // first picture is on the canvas.
  const changes = [];
  for (const [key, value] of [['Size', '0.2'], ['Side', '3'], ['Gap', '0.1'], ['SideAlpha', '150'], ['Size', '0.17'],
                              ['Side', '2'], ['Y', '0.03'], ['Slide', '400'], ['Time', '0'], ['FadeIn', '300']]) {
    const before = await page.evaluate(() => document.getElementById('screen').dataset.started);
    await page.fill(field(key), value);
    await page.dispatchEvent(field(key), 'change');
    await page.waitForFunction((b) => document.getElementById('screen').dataset.started !== b, before);
    changes.push(await page.evaluate(() => window.studio.timing.pictureMs));
  }
  changes.sort((a, b) => a - b);
  console.log(`  settings change to new picture: median ${changes[changes.length >> 1].toFixed(1)} ms, ` +
              `slowest ${changes[changes.length - 1].toFixed(1)} ms of ${changes.length} (goal: under 100 ms)`);
  await page.close();
}
