// The studio's pack maker measured (a benchmark, not a test), in headless chromium: a pack made
// from a 12 MP photo for each station (4000 x 3000 JPEGs as a phone saves them, made by the browser's own
// JPEG encoder from a photo-like picture: gradients, shapes and grain), at the default options.
// Each run is a fresh page: the time from choosing the pictures to the pack made, the first time
// (the pack maker's module fetched and compiled then) and twice more on the same page (a change of
// an option makes the pack again), and the module's memory at the end, which only grows, so is
// its peak.
// With --keep DIR the photos are written there too, for the command line to be measured on them.
// usage: node tools/studio/measure-pack.mjs SITE_DIR [RUNS] [--keep DIR]  (after npm ci in tools/studio/)
import {mkdirSync, writeFileSync} from 'node:fs';
import {cpus, loadavg} from 'node:os';
import {join} from 'node:path';
import {openStudio} from './tests/browser.mjs';

const args = process.argv.slice(2);
const keepAt = args.indexOf('--keep');
const keep = keepAt >= 0 ? args.splice(keepAt, 2)[1] : null;
const [site, runsArg] = args;
if (!site || (keepAt >= 0 && !keep)) {
  console.error('usage: node measure-pack.mjs SITE_DIR [RUNS] [--keep DIR]');
  process.exit(2);
}
const runs = Number(runsArg || 5);

console.log(`load average at the start: ${loadavg().map((l) => l.toFixed(1)).join(' ')} (${cpus().length} cores)`);
const studio = await openStudio(site, {width: 1600, height: 1000});
const open = async () => {
  const page = await studio.context.newPage();
  await page.goto(studio.origin + '/index.html#screen=1920x1080');
  await page.evaluate(() => window.studio.ready);
  return page;
};

// The photos, made once in a page of their own.
const maker = await open();
const stems = await maker.evaluate(() => state.stations.map(({stem}) => stem));
const photos = [];
for (const [i, stem] of stems.entries()) {
  const base64 = await maker.evaluate(async (seed) => {
    const width = 4000, height = 3000;
    const canvas = new OffscreenCanvas(width, height);
    const context = canvas.getContext('2d');
    const sky = context.createLinearGradient(0, 0, width * 0.3, height);
    sky.addColorStop(0, `hsl(${seed * 33 % 360}, 60%, 70%)`);
    sky.addColorStop(1, `hsl(${(seed * 33 + 120) % 360}, 45%, 25%)`);
    context.fillStyle = sky;
    context.fillRect(0, 0, width, height);
    let state = seed * 7919 + 1;
    const random = () => (state = (state * 1103515245 + 12345) % 2147483648) / 2147483648;
    for (let k = 0; k < 40; k++) {
      context.fillStyle = `hsla(${random() * 360}, 50%, ${30 + random() * 40}%, 0.6)`;
      context.beginPath();
      context.ellipse(random() * width, random() * height, 100 + random() * 700, 80 + random() * 500, random() * 3, 0, 7);
      context.fill();
    }
    // Grain, as a phone's sensor leaves it.
    const image = context.getImageData(0, 0, width, height);
    for (let p = 0; p < image.data.length; p += 4) {
      const grain = (random() - 0.5) * 24;
      image.data[p] += grain;
      image.data[p + 1] += grain;
      image.data[p + 2] += grain;
    }
    context.putImageData(image, 0, 0);
    const bytes = new Uint8Array(await (await canvas.convertToBlob({type: 'image/jpeg', quality: 0.9})).arrayBuffer());
    let binary = '';
    for (let j = 0; j < bytes.length; j += 32768) binary += String.fromCharCode.apply(null, bytes.subarray(j, j + 32768));
    return btoa(binary);
  }, i + 1);
  photos.push({name: `${stem}.jpg`, mimeType: 'image/jpeg', buffer: Buffer.from(base64, 'base64')});
}
await maker.close();
if (keep) {
  mkdirSync(keep, {recursive: true});
  for (const photo of photos) writeFileSync(join(keep, photo.name), photo.buffer);
}
const megabytes = photos.reduce((sum, photo) => sum + photo.buffer.length, 0) / 1048576;
console.log(`${photos.length} 4000x3000 JPEGs (one a station), ${megabytes.toFixed(1)} MB in all`);

const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];
const first = [], again = [], memory = [];
for (let run = 0; run < runs; run++) {
  const page = await open();
  // From the input's change, once the browser has the files (handing them over from here is the
  // test driver's time, not the page's).
  await page.evaluate(() => document.getElementById('pack-files').addEventListener('change', () => {
    window.chosenAt = performance.now();
  }, {capture: true}));
  await page.setInputFiles('#pack-files', photos);
  first.push(await page.evaluate(async () => {
    await window.studio.pack.busy;
    return performance.now() - window.chosenAt;
  }));
  for (let k = 0; k < 2; k++) {
    again.push(await page.evaluate(async () => {
      const t0 = performance.now();
      await window.studio.pack.make();
      return performance.now() - t0;
    }));
  }
  const made = await page.evaluate(() => [Object.keys(window.studio.pack.made || {}).length, window.studio.pack.memory()]);
  if (made[0] !== photos.length) throw new Error(`run ${run + 1}: ${made[0]} logos made`);
  memory.push(made[1] / 1048576);
  await page.close();
  console.log(`run ${run + 1}: first pack ${first[run].toFixed(0)} ms, again ${again.slice(-2).map((t) => t.toFixed(0)).join(', ')} ms, ` +
              `the module's memory ${memory[run].toFixed(0)} MB`);
}
await studio.close();
console.log(`first pack (module fetched and compiled): median ${median(first).toFixed(0)} ms (${Math.min(...first).toFixed(0)} to ` +
            `${Math.max(...first).toFixed(0)})`);
console.log(`a pack made again: median ${median(again).toFixed(0)} ms (${Math.min(...again).toFixed(0)} to ` +
            `${Math.max(...again).toFixed(0)})`);
console.log(`the module's peak memory: median ${median(memory).toFixed(0)} MB (${Math.min(...memory).toFixed(0)} to ` +
            `${Math.max(...memory).toFixed(0)}; bounded at 256 MB)`);
console.log(`load average at the end: ${loadavg().map((l) => l.toFixed(1)).join(' ')}`);
