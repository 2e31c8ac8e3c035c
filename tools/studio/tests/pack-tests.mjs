// The studio's logo-pack maker and its package, in a real browser: pictures of every kind chosen
// in input#pack-files become the pack on the screen (a broken one named in the report), and the
// zip that button#download-package writes, unzipped, is the release package's layout with the
// shipped Android library byte for byte, passes the package's checks with the game installed
// from it (that library started under qemu-arm through the bionic layer), and that installed
// library itself draws the very frames the studio shows for the same settings and pack.
// usage: node pack-tests.mjs SITE_DIR BUILD_DIR ARM_BUILD_DIR FIXTURES_DIR
// Prints one line per test and exits 1 when any failed.
import {execFileSync, spawnSync} from 'node:child_process';
import {cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {basename, dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';
import {deflateSync, gzipSync} from 'node:zlib';
import {PHONE, openCheckedPage, openStudio, runTests} from './browser.mjs';
import {readPng} from './png.mjs';

const [siteArg, buildArg, armArg, fixturesArg] = process.argv.slice(2);
if (!siteArg || !buildArg || !armArg || !fixturesArg) {
  console.error('usage: node pack-tests.mjs SITE_DIR BUILD_DIR ARM_BUILD_DIR FIXTURES_DIR');
  process.exit(2);
}
const site = resolve(siteArg), build = resolve(buildArg), arm = resolve(armArg), fixtures = resolve(fixturesArg);
const projectRoot = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
const work = mkdtempSync(join(tmpdir(), 'dialglyphs-pack-tests-'));
const studio = await openStudio(site, {width: 1600, height: 1000});
// The phone: a browser of its own, with its own kept pack.
const phoneStudio = await openStudio(site, {device: PHONE});
const viewports = {desktop: studio, phone: phoneStudio};

function check(condition, message) {
  if (!condition) throw new Error(message);
}

// A page of the studio, the pack maker loaded and its tab open (unless not `tab`); a pack kept by
// an earlier test is forgotten first unless `keep`.
async function openPage(address, on = studio, {keep = false, tab = true} = {}) {
  const page = await openCheckedPage(on, on.origin + '/' + address);
  await pageWithPack(page, keep);
  if (tab) await page.click('#tab-pack');
  return page;
}

async function pageWithPack(page, keep = false) {
  await page.waitForFunction(() => window.studio.pack, null, {timeout: 15000});
  await page.evaluate(async (keep) => {
    await window.studio.pack.restored;
    if (!keep) await window.studio.pack.forget();
  }, keep);
}

// Files dropped on the element `selector`, as a modder drags them in.
async function dropFiles(page, selector, files) {
  await page.evaluate(([selector, files]) => {
    const transfer = new DataTransfer();
    for (const f of files) transfer.items.add(new File([Uint8Array.from(atob(f.data), (c) => c.charCodeAt(0))], f.name, {type: f.mimeType}));
    document.querySelector(selector).dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));
  }, [selector, files.map((f) => ({name: f.name, mimeType: f.mimeType, data: f.buffer.toString('base64')}))]);
}

const slotState = (page, stem) => page.evaluate((stem) => document.querySelector(`#pack-slot-row-${stem} .state`).textContent, stem);

async function waitForSlot(page, stem, pattern) {
  try {
    await page.waitForFunction(([stem, source]) => new RegExp(source).test(document.querySelector(`#pack-slot-row-${stem} .state`).textContent),
                               [stem, pattern.source], {timeout: 15000});
  } catch (error) {
    throw new Error(`the slot of ${stem} says "${await slotState(page, stem)}", not ${pattern}`);
  }
}

const settingsShown = (page) => page.evaluate(() => [document.getElementById('file').value, window.studio.settingsFile(),
                                                     JSON.stringify(window.studio.state.values)]);
const utf16 = (textValue) => Buffer.from('\ufeff' + textValue, 'utf16le');

// A picture of the project's fixtures or, by its name, of PngSuite, from libpng's Debian source
// that the host build fetched (tests/CMakeLists.txt), or of the test pictures of libjpeg-turbo,
// giflib and libwebp, from their Debian sources that the studio's build fetched.
const suite = join(build, 'debian-sources/libpng1.6/contrib/pngsuite');
const studioSources = join(projectRoot, 'build-studio/debian-sources');
const pictureDirs = [join(fixtures, 'pictures'), suite, join(suite, 'interlaced'), join(studioSources, 'libjpeg-turbo/testimages'),
                     join(studioSources, 'giflib/pic'), join(studioSources, 'libwebp/examples')];
function picturePath(file) {
  for (const dir of pictureDirs)
    if (existsSync(join(dir, file))) return join(dir, file);
  throw new Error(`${file}: in none of ${pictureDirs.join(', ')} (the host build and scripts/studio fetch the Debian sources)`);
}
const picture = (file, name, mimeType) => ({name, mimeType, buffer: readFileSync(picturePath(file))});
const svg = (name) => ({name, mimeType: 'image/svg+xml', buffer: Buffer.from(
  '<svg xmlns="http://www.w3.org/2000/svg" width="300" height="120"><rect x="10" y="10" width="280" height="100" rx="20" fill="#2a8"/></svg>')});

async function packReport(page) {
  return page.evaluate(() => [...document.querySelectorAll('#pack-report li')].map((li) => li.textContent).join('\n'));
}

// The studio's own still of its current settings file and logos: the preview's story played to
// ms on a fresh instance, exactly as index.html?still=MS draws it.
async function studioStill(page, ms, width, height) {
  const data = await page.evaluate(async ([ms, width, height]) => {
    const core = await startCore(currentFileBytes(), state.logos);
    startGame(core, width, height, 0, false, false);
    core._studio_still(ms);
    const bytes = core.HEAPU8.subarray(core._studio_pixels(), core._studio_pixels() + width * height * 4);
    let binary = '';
    for (let i = 0; i < bytes.length; i += 32768) binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 32768));
    return btoa(binary);
  }, [ms, width, height]);
  return new Uint8Array(Buffer.from(data, 'base64'));
}

// A baseline grayscale JPEG of width x height, written here so that no 100 MP file need be kept:
// every 8x8 block one grey (no detail), a gradient across and down, coded with the standard
// table of DC differences (ITU T.81 K.3) and a table of one code for the end of a block.
function gradientJpeg(width, height) {
  const parts = [Buffer.from([0xff, 0xd8])];
  const marker = (code, body) => parts.push(segment(code, Buffer.from(body)));
  marker(0xdb, [0, ...new Array(64).fill(16)]); // one quantisation table: 16 everywhere
  marker(0xc0, [8, height >> 8, height & 255, width >> 8, width & 255, 1, 1, 0x11, 0]);
  const dcCounts = [0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0];
  marker(0xc4, [0x00, ...dcCounts, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11]);
  marker(0xc4, [0x10, 1, ...new Array(15).fill(0), 0x00]); // AC: end of block only, code "0"
  marker(0xda, [1, 1, 0x00, 0, 63, 0]);
  // The DC table's codes, made from its counts as T.81 C.2 says.
  const codes = [];
  for (let length = 1, code = 0, symbol = 0; length <= 16; length++, code <<= 1)
    for (let i = 0; i < dcCounts[length - 1]; i++) codes[symbol++] = {code: code++, length};
  const out = [];
  let bits = 0, count = 0;
  const put = (value, length) => {
    for (let i = length - 1; i >= 0; i--) {
      bits = (bits << 1) | ((value >> i) & 1);
      if (++count === 8) {
        out.push(bits);
        if (bits === 0xff) out.push(0);
        bits = count = 0;
      }
    }
  };
  const across = Math.ceil(width / 8), down = Math.ceil(height / 8);
  let previous = 0;
  for (let by = 0; by < down; by++) {
    for (let bx = 0; bx < across; bx++) {
      const dc = Math.round((bx / across) * 60 + (by / down) * 40) - 50; // greys 28 to 228
      const diff = dc - previous;
      previous = dc;
      const size = diff === 0 ? 0 : Math.floor(Math.log2(Math.abs(diff))) + 1;
      put(codes[size].code, codes[size].length);
      if (size) put(diff > 0 ? diff : diff + (1 << size) - 1, size);
      put(0, 1); // end of block
    }
  }
  if (count) put(0xff, 8 - count);
  parts.push(Buffer.from(out), Buffer.from([0xff, 0xd9]));
  return Buffer.concat(parts);
}

// PNG's CRC-32 of a chunk's type and data.
function crc32(bytes) {
  let crc = ~0;
  for (const byte of bytes) {
    crc ^= byte;
    for (let k = 0; k < 8; k++) crc = (crc >>> 1) ^ (0xedb88320 & -(crc & 1));
  }
  return ~crc;
}

// A JPEG with these marker segments put in after its start.
function withSegments(jpeg, segments) {
  return Buffer.concat([jpeg.subarray(0, 2), ...segments, jpeg.subarray(2)]);
}

function segment(code, body) {
  const head = Buffer.from([0xff, code, (body.length + 2) >> 8, (body.length + 2) & 255]);
  return Buffer.concat([head, body]);
}

// An EXIF segment that says only the picture's orientation (1 to 8), as a camera writes it.
function exifOrientation(orientation) {
  const tiff = Buffer.from([0x4d, 0x4d, 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, orientation, 0, 0, 0, 0, 0, 0]);
  return segment(0xe1, Buffer.concat([Buffer.from('Exif\0\0', 'latin1'), tiff]));
}

// An ICC profile as the APP2 segments that carry it, in chunks numbered from 1.
function iccSegments(profile) {
  const chunk = 65519 - 14, count = Math.ceil(profile.length / chunk), segments = [];
  for (let i = 0; i < count; i++)
    segments.push(segment(0xe2, Buffer.concat([Buffer.from('ICC_PROFILE\0', 'latin1'), Buffer.from([i + 1, count]),
                                               profile.subarray(i * chunk, (i + 1) * chunk)])));
  return segments;
}

// A grayscale PNG of width x height, a gradient across, every row the same (filtered "up" to
// zeros after the first).
function gradientPng(width, height) {
  const row = Buffer.alloc(width + 1);
  for (let x = 0; x < width; x++) row[x + 1] = Math.round((x / width) * 200) + 28;
  const rest = Buffer.alloc(width + 1);
  rest[0] = 2;
  const raw = Buffer.concat([row, ...new Array(height - 1).fill(rest)]);
  const chunk = (type, data) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, 'ascii');
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])) >>> 0, 0);
    return Buffer.concat([head, data, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8; // 8-bit grey, not interlaced
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
                        chunk('IDAT', deflateSync(raw, {level: 9})), chunk('IEND', Buffer.alloc(0))]);
}

// The pack on the screen, made from these pictures with these options: file name -> bytes.
async function studioPack(page, files, {size, fill}) {
  // The pictures of the pack before are forgotten, as a modder starting a new pack does.
  await page.evaluate(() => window.studio.pack.forget());
  await page.selectOption('#pack-size', String(size));
  await page.selectOption('#pack-fit', fill ? 'fill' : 'inside');
  await page.selectOption('#pack-missing', 'empty');
  await page.setInputFiles('#pack-files', files);
  const made = await page.evaluate(async () => {
    await window.studio.pack.make();
    const base64 = (bytes) => {
      let binary = '';
      for (let i = 0; i < bytes.length; i += 32768) binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 32768));
      return btoa(binary);
    };
    return Object.fromEntries(Object.entries(window.studio.pack.made || {}).map(([name, bytes]) => [name, base64(bytes)]));
  });
  return Object.fromEntries(Object.entries(made).map(([name, text]) => [name, Buffer.from(text, 'base64')]));
}

// The pack dialglyphs-pack makes of the same files with the same options: file name -> bytes.
function commandLinePack(files, {size, fill}, name) {
  const input = join(work, name + '-pictures'), out = join(work, name + '-pack');
  mkdirSync(input, {recursive: true});
  for (const file of files) writeFileSync(join(input, file.name), file.buffer);
  execFileSync(join(build, 'dialglyphs-pack'), ['--size', String(size), ...(fill ? ['--fill'] : []), '--leave-empty',
                                                '--out', out, input], {stdio: 'pipe'});
  return Object.fromEntries(readdirSync(out).map((file) => [file, readFileSync(join(out, file))]));
}

function differingBytes(a, b) {
  let count = a.length === b.length ? 0 : Math.max(a.length, b.length);
  for (let i = 0; i < Math.min(a.length, b.length); i++) if (a[i] !== b[i]) count++;
  return count;
}

// What dialglyphs-pack says of each picture it refuses (it exits 1 then): file name -> the words
// after its name.
function commandLineRefusals(files, name) {
  const input = join(work, name + '-pictures'), out = join(work, name + '-pack');
  mkdirSync(input, {recursive: true});
  for (const file of files) writeFileSync(join(input, file.name), file.buffer);
  const run = spawnSync(join(build, 'dialglyphs-pack'), ['--leave-empty', '--out', out, input], {encoding: 'utf8'});
  const refusals = {};
  for (const line of run.stdout.split('\n')) {
    const found = /^(.*?): (refused: .*)$/.exec(line);
    if (found) refusals[basename(found[1])] = found[2];
  }
  return {refusals, made: existsSync(out) ? readdirSync(out) : []};
}

// A GIF of one frame filling its screen of width x height, its rows one of four palette colours
// each (rowIndex(y)), interlaced or not, coded here with GIF's LZW (no file of 100 MP kept).
function rowsGif(width, height, interlaced, rowIndex) {
  const bytes = [];
  const u16 = (v) => bytes.push(v & 255, v >> 8);
  bytes.push(...Buffer.from('GIF89a', 'latin1'));
  u16(width), u16(height), bytes.push(0x91, 0, 0); // a global table of 4 colours
  bytes.push(255, 0, 0, 0, 0, 255, 0, 255, 0, 255, 255, 255); // red, blue, green, white
  bytes.push(0x2c), u16(0), u16(0), u16(width), u16(height), bytes.push(interlaced ? 0x40 : 0);
  bytes.push(2); // the smallest code size: 2 bits of colour
  const codes = [];
  let bits = 0, count = 0, size = 3, next = 6;
  const emit = (code) => {
    bits |= code << count, count += size;
    while (count >= 8) codes.push(bits & 255), bits >>>= 8, count -= 8;
  };
  const table = new Int32Array(4096 * 4).fill(-1);
  emit(4);
  let prefix = -1;
  const starts = interlaced ? [[0, 8], [4, 8], [2, 4], [1, 2]] : [[0, 1]];
  for (const [start, step] of starts)
    for (let y = start; y < height; y += step) {
      const k = rowIndex(y);
      for (let x = 0; x < width; x++) {
        if (prefix < 0) { prefix = k; continue; }
        const known = table[prefix * 4 + k];
        if (known >= 0) { prefix = known; continue; }
        emit(prefix);
        if (next < 4096) {
          table[prefix * 4 + k] = next++;
          if (next > 1 << size && size < 12) size++;
        } else {
          emit(4), table.fill(-1), size = 3, next = 6;
        }
        prefix = k;
      }
    }
  emit(prefix), emit(5);
  if (count > 0) codes.push(bits & 255);
  for (let at = 0; at < codes.length; at += 255) {
    const block = codes.slice(at, at + 255);
    bytes.push(block.length, ...block);
  }
  bytes.push(0, 0x3b);
  return Buffer.from(bytes);
}

const armRun = `qemu-arm -L /usr/arm-linux-gnueabi -E LD_LIBRARY_PATH=${arm}/bionic ${arm}/dialglyphs-run-installed`;

const tests = {
  async 'pictures of every kind become the pack on the screen; a broken one is named, the rest made'() {
    const page = await openPage('index.html#Time=0&Debug=1&screen=1920x1080');
    const before = await page.evaluate(() => document.getElementById('screen').dataset.started);
    await page.setInputFiles('#pack-files', [
      picture('photo-96x48.jpg', 'Head Radio.jpg', 'image/jpeg'),
      picture('basn3p08.png', 'dcfm.png', 'image/png'),
      picture('basn2c16.png', 'JAH.PNG', 'image/png'),
      picture('animated-60x40.gif', 'rise.gif', 'image/gif'),
      picture('alpha-70x50.webp', 'Lips 106.webp', 'image/webp'),
      svg('game.svg'),
      picture('bad-checksum.png', 'msx.png', 'image/png'),
      {name: 'flashbk.jpg', mimeType: 'image/jpeg', buffer: Buffer.from('not a picture at all')},
      picture('basn6a08.png', 'cat.png', 'image/png'),
      {name: 'none.jpg', mimeType: 'image/jpeg', buffer: Buffer.alloc(17 << 20, 0xff)},
      picture('huge-screen.gif', 'chatter.gif', 'image/gif'),
    ]);
    await page.waitForFunction((b) => document.getElementById('screen').dataset.started !== b, before, {timeout: 15000});
    const report = await packReport(page);
    for (const stem of ['head', 'dcfm', 'jah', 'rise', 'lips', 'game'])
      check(new RegExp(`^${stem}\\.png: logo: `, 'm').test(report), `no logo made for ${stem}:\n${report}`);
    check(/^msx\.png: refused: a broken PNG \(IDAT/m.test(report), 'the broken PNG is not named:\n' + report);
    check(/^flashbk\.jpg: refused: /m.test(report), 'the unreadable picture is not named:\n' + report);
    check(/^cat\.png: unmatched: /m.test(report), 'the unmatched picture is not named:\n' + report);
    check(/^chatter\.gif: refused: /m.test(report), 'the GIF of 65535x65535 is not refused:\n' + report);
    check(/^none\.jpg: refused: 17\.0 MB, far larger than any logo needs/m.test(report), 'the 17 MB file is not refused by its size:\n' + report);
    check(/^mp3\.png: placeholder: /m.test(report), 'a station without a picture does not keep its badge:\n' + report);
    // The summary first, then the refusals, and each station's slot says what became of it.
    const summary = await page.evaluate(() => document.getElementById('pack-summary').textContent);
    check(/^\d+ logos made, \d+ pictures refused, 1 picture for no station, \d+ placeholders kept$/.test(summary), 'the summary: ' + summary);
    check(/: refused: /.test(report.split('\n')[0]), 'the report does not begin with a refusal:\n' + report);
    check(/^refused: msx\.png, matched by its name: a broken PNG/.test(await slotState(page, 'msx')), 'msx: ' + await slotState(page, 'msx'));
    check(/^made from Head Radio\.jpg, matched by its name$/.test(await slotState(page, 'head')), 'head: ' + await slotState(page, 'head'));
    check(/^no picture: placeholder badge$/.test(await slotState(page, 'mp3')), 'mp3: ' + await slotState(page, 'mp3'));
    // Every made file is the plainest PNG: 256 square, 8-bit RGBA, not interlaced.
    const made = await page.evaluate(() => Object.fromEntries(Object.entries(window.studio.pack.made)
      .map(([name, bytes]) => [name, [...bytes.subarray(0, 29)]])));
    const stationCount = await page.evaluate(() => state.stations.length);
    check(stationCount > 0 && Object.keys(made).length === stationCount, 'made ' + Object.keys(made).join(' '));
    for (const [name, head] of Object.entries(made)) {
      const b = Buffer.from(head);
      check(b.readUInt32BE(16) === 256 && b.readUInt32BE(20) === 256 && b[24] === 8 && b[25] === 6 && b[28] === 0,
            `${name}: not a 256x256 8-bit RGBA non-interlaced PNG`);
    }
    await page.waitForFunction(() => /^texdb\/radio\/head\.png: 0x[0-9a-f]+$/m.test(document.getElementById('log').textContent),
                               null, {timeout: 5000});
    check(page.problems.length === 0, page.problems.join('; '));
    await page.close();
  },

  async 'a pack of PNG pictures is the command line\'s, byte for byte'() {
    // The same pack maker, and the same decoder and writer, on both sides.
    const pictures = [['ftbbn3p08.png', 'head.png'], ['basn2c16.png', 'Jah Radio.png'], ['basn4a16.png', 'mp3.png'],
                      ['ibasn6a16.png', 'none.png'], ['basn0g01.png', 'lips.png']];
    const page = await openPage('index.html#screen=1920x1080');
    await page.selectOption('#pack-size', '128');
    await page.selectOption('#pack-missing', 'empty');
    const before = await page.evaluate(() => document.getElementById('screen').dataset.started);
    await page.setInputFiles('#pack-files', pictures.map(([file, name]) => picture(file, name, 'image/png')));
    await page.waitForFunction((b) => document.getElementById('screen').dataset.started !== b, before, {timeout: 15000});
    const made = await page.evaluate(() => Object.fromEntries(Object.entries(window.studio.pack.made)
      .map(([name, bytes]) => [name, btoa(String.fromCharCode(...bytes))])));
    await page.close();
    const input = join(work, 'pictures');
    mkdirSync(input, {recursive: true});
    for (const [file, name] of pictures) cpSync(picturePath(file), join(input, name));
    execFileSync(join(build, 'dialglyphs-pack'), ['--size', '128', '--leave-empty', '--out', join(work, 'cli-pack'), input],
                 {stdio: 'pipe'});
    const cli = readdirSync(join(work, 'cli-pack')).sort();
    check(JSON.stringify(cli) === JSON.stringify(Object.keys(made).sort()), `the command line made ${cli}, the studio ${Object.keys(made)}`);
    for (const name of cli)
      check(readFileSync(join(work, 'cli-pack', name)).equals(Buffer.from(made[name], 'base64')), `${name} differs`);
  },

  async 'pictures of every kind both tools read become the command line\'s logos, byte for byte'() {
    // One table of pictures, in packs of at most one a station: every kind of PNG (bit depths,
    // palettes with tRNS, 16-bit, interlaced), JPEG (baseline, progressive, arithmetic,
    // grayscale, CMYK, and a photo large enough to be decoded scaled down), GIF (interlaced,
    // animated, transparent) and WebP, and photos as phones and editors save them: with EXIF
    // orientations 2 to 8, and with ICC profiles (RGB monitor profiles of lcms2's tests, a CMYK
    // printer profile of libjpeg-turbo's); each round at another size and fit.
    const file = (name) => ({label: name, buffer: readFileSync(picturePath(name))});
    const profile = (name) => readFileSync(join(studioSources, name));
    const tagged = (name, {orientation, icc}) => ({
      label: `${name}${orientation ? ' orientation ' + orientation : ''}${icc ? ' ' + icc.split('/').pop() : ''}`,
      buffer: withSegments(readFileSync(picturePath(name)),
                           [...(orientation ? [exifOrientation(orientation)] : []), ...(icc ? iccSegments(profile(icc)) : [])]),
    });
    const rounds = [
      {size: 256, fill: false, pictures: ['basn0g01.png', 'basn0g16.png', 'basn2c16.png', 'basn3p02.png', 'ftbrn2c08.png',
                                          'basn4a08.png', 'basn6a16.png', 'ibasn3p08.png', 'ftbbn3p08.png', 'iftbwn0g16.png',
                                          'ibasn6a16.png'].map(file)},
      {size: 128, fill: true, pictures: ['photo-96x48.jpg', 'testorig.jpg', 'progressive-40x90.jpg', 'testimgint.jpg',
                                         'testimgari.jpg', 'gray-50x30.jpg', 'cmyk-30x30.jpg', 'camera-4800x3200.jpg'].map(file)},
      {size: 512, fill: false, pictures: ['animated-60x40.gif', 'interlaced-33x21.gif', 'treescap-interlaced.gif', 'x-trans.gif',
                                          'porsche.gif', 'welcome2.gif', 'alpha-70x50.webp', 'test.webp'].map(file)},
      {size: 128, fill: false, pictures: [
        ...[2, 3, 4, 5, 6, 7, 8].map((orientation) => tagged('photo-96x48.jpg', {orientation})),
        tagged('testorig.jpg', {icc: 'lcms2/testbed/ibm-t61.icc'}), tagged('photo-96x48.jpg', {icc: 'lcms2/testbed/crayons.icc'}),
        tagged('cmyk-30x30.jpg', {icc: 'libjpeg-turbo/testimages/test1.icc'}),
        tagged('progressive-40x90.jpg', {orientation: 6, icc: 'lcms2/testbed/ibm-t61.icc'})]},
    ];
    const page = await openPage('index.html#screen=1920x1080');
    const stems = await page.evaluate(() => state.stations.map(({stem}) => stem)); // in row order
    for (const [i, round] of rounds.entries()) {
      const pictures = round.pictures;
      const files = pictures.map(({label, buffer}, row) => ({name: `${stems[row]}.${label.split(' ')[0].split('.').pop()}`,
                                                             mimeType: '', buffer}));
      const studioMade = await studioPack(page, files, round);
      const cliMade = commandLinePack(files, round, `round-${i}`);
      const names = Object.keys(cliMade).sort();
      check(names.length === files.length, `round ${i}: the command line made ${names.join(' ')} of ${files.length} pictures`);
      check(JSON.stringify(Object.keys(studioMade).sort()) === JSON.stringify(names),
            `round ${i}: the command line made ${names.join(' ')}, the studio ${Object.keys(studioMade).sort().join(' ')}`);
      for (const name of names) {
        const from = pictures[stems.indexOf(name.replace(/\.png$/, ''))].label;
        check(studioMade[name].equals(cliMade[name]),
              `${from} (${name}, ${round.size}${round.fill ? ' fill' : ''}): the studio's logo differs from the command line's`);
      }
    }
    check(page.problems.length === 0, page.problems.join('; '));
    await page.close();
  },

  async '100 MP pictures become what the command line makes of them, within the module\'s memory'() {
    // A JPEG is decoded scaled down by libjpeg, so it becomes a logo; a PNG becomes what the
    // command line makes of it. Either way the page goes on, and the module stays within 256 MB.
    const files = [{name: 'head.jpg', mimeType: 'image/jpeg', buffer: gradientJpeg(10000, 10000)},
                   {name: 'jah.png', mimeType: 'image/png', buffer: gradientPng(10000, 10000)}];
    const page = await openPage('index.html#screen=1920x1080');
    const studioMade = await studioPack(page, files, {size: 256, fill: false});
    const report = await packReport(page);
    const memory = await page.evaluate(() => window.studio.pack.memory());
    const cliMade = commandLinePack(files, {size: 256, fill: false}, 'large');
    check(studioMade['head.png'] && studioMade['head.png'].equals(cliMade['head.png'] || Buffer.alloc(0)),
          'the 100 MP JPEG did not become the command line\'s logo:\n' + report);
    check(Boolean(studioMade['jah.png']) === Boolean(cliMade['jah.png']) &&
          (!cliMade['jah.png'] || studioMade['jah.png'].equals(cliMade['jah.png'])),
          'the 100 MP PNG did not become what the command line made of it:\n' + report);
    if (!cliMade['jah.png']) check(/^jah\.png: refused: /m.test(report), 'the 100 MP PNG is not named:\n' + report);
    check(memory <= 256 * 1048576, `the module's memory grew to ${(memory / 1048576).toFixed(0)} MB`);
    console.log(`      the module's memory: ${(memory / 1048576).toFixed(0)} MB; the PNG ${cliMade['jah.png'] ? 'made' : 'refused by both'}`);
    check(page.problems.length === 0, page.problems.join('; '));
    await page.close();
  },

  async 'the broken, cut-short and patched copies of libjpeg-turbo\'s and giflib\'s pictures are refused by name as on the command line'() {
    // Each reference picture broken as files break: cut short, bytes of its picture data
    // changed, its header patched to claim huge sizes. Each is refused by name with the command
    // line's very words, the good picture beside them is still made, and the page goes on.
    const read = (name) => readFileSync(picturePath(name));
    const jpeg = read('testorig.jpg'), arithmetic = read('testimgari.jpg');
    const gif = read('porsche.gif'), interlacedGif = read('treescap-interlaced.gif');
    const scanData = (bytes) => bytes.indexOf(Buffer.from([0xff, 0xda])) + 14;
    const sof = (bytes) => [0xc0, 0xc1, 0xc2, 0xc9].map((m) => bytes.indexOf(Buffer.from([0xff, m]))).find((at) => at >= 0);
    const patched = (bytes, at, values) => {
      const copy = Buffer.from(bytes);
      values.forEach((v, i) => { copy[at + i] = v & 255; });
      return copy;
    };
    const patchedSize = (bytes, w, h) => patched(bytes, sof(bytes) + 5, [h >> 8, h, w >> 8, w]);
    const gifScreen = (bytes, w, h) => patched(bytes, 6, [w, w >> 8, h, h >> 8]);
    const gifFrameWidth = (bytes, w) => patched(bytes, 13 + 3 * (2 << (bytes[10] & 7)) + 5, [w, w >> 8]);
    const claimingPng = (w, h) => { // a small PNG whose header, its checksum made good, claims more
      const png = Buffer.from(gradientPng(64, 64));
      png.writeUInt32BE(w, 16), png.writeUInt32BE(h, 20);
      png.writeUInt32BE(crc32(png.subarray(12, 29)) >>> 0, 29);
      return png;
    };
    const cases = [
      ['a cut-short JPEG', jpeg.subarray(0, jpeg.length >> 1), 'a broken JPEG (cut short)'],
      ['eight bytes of picture data zeroed', patched(jpeg, scanData(jpeg) + 1500, new Array(8).fill(0)), 'a broken JPEG (Corrupt JPEG data'],
      ['stray restart markers', patched(jpeg, scanData(jpeg) + 3000, [0xff, 0xd0, 0xff, 0xd1, 0xff, 0xd2, 0xff, 0xd3]),
       'a broken JPEG (Corrupt JPEG data'],
      ['a JPEG claiming 30000x30000', patchedSize(jpeg, 30000, 30000), '30000x30000 is more than 100 megapixels'],
      ['a JPEG claiming 10000x9000', patchedSize(jpeg, 10000, 9000), 'a broken JPEG (Corrupt JPEG data'],
      ['a cut-short arithmetic JPEG', arithmetic.subarray(0, Math.floor(arithmetic.length * 2 / 3)), 'a broken JPEG (cut short)'],
      ['a 12-bit JPEG', read('testorig12.jpg'), 'a 12-bit JPEG, which this tool cannot read: save it as an ordinary 8-bit JPEG or PNG'],
      ['a cut-short GIF', gif.subarray(0, gif.length >> 1), 'a broken GIF'],
      ['a GIF claiming 65535x65535', gifScreen(gif, 65535, 65535), '65535x65535 is more than 100 megapixels'],
      ['a GIF frame past its screen', gifFrameWidth(gif, 4000), 'reaches past its 320x200 screen'],
      ['a GIF frame wider than its data', gifFrameWidth(gifScreen(gif, 4000, 200), 4000), 'a broken GIF'],
      ['a cut-short interlaced GIF', interlacedGif.subarray(0, interlacedGif.length - 40), 'a broken GIF'],
      ['a PNG claiming 90 megapixels', claimingPng(10000, 9000), 'a broken PNG ('],
    ];
    const page = await openPage('index.html#screen=1920x1080');
    // Each station takes one picture, so the copies go in two rounds, with a good picture each.
    const stems = (await page.evaluate(() => state.stations.map(({stem}) => stem))).filter((stem) => stem !== 'dcfm');
    const good = {name: 'Double Clef FM.jpg', mimeType: 'image/jpeg', buffer: jpeg};
    for (const round of [cases.slice(0, stems.length), cases.slice(stems.length)]) {
      const files = round.map(([, buffer], i) => {
        const type = buffer[0] === 0xff ? 'jpg' : buffer[0] === 0x47 ? 'gif' : 'png';
        return {name: `${stems[i]}.${type}`, mimeType: '', buffer};
      });
      const made = await studioPack(page, [...files, good], {size: 256, fill: false});
      const report = await packReport(page);
      const cli = commandLineRefusals([...files, good], `broken-${files.length}`);
      for (const [i, [what, , reason]] of round.entries()) {
        const name = files[i].name;
        const line = report.split('\n').find((l) => l.startsWith(name + ': refused: '));
        check(line, `${what} (${name}) is not refused by name:\n${report}`);
        check(line.includes(reason), `${what} (${name}): "${line}" does not say "${reason}"`);
        check(line === `${name}: ${cli.refusals[name]}`, `${what}: the studio says "${line}", the command line "${name}: ${cli.refusals[name]}"`);
      }
      check(Object.keys(made).join(' ') === 'dcfm.png' && cli.made.join(' ') === 'dcfm.png',
            `the studio made ${Object.keys(made).join(' ')}, the command line ${cli.made.join(' ')}:\n${report}`);
    }
    // The page still draws its strip with the good logo.
    const drawn = await page.evaluate(() => Number(document.getElementById('screen').dataset.drawn));
    await page.waitForFunction((d) => Number(document.getElementById('screen').dataset.drawn) > d, drawn, {timeout: 15000});
    check(page.problems.length === 0, page.problems.join('; '));
    await page.close();
  },

  async 'a 100 MP interlaced GIF becomes the command line\'s logo, within the module\'s memory'() {
    // Its rows arrive in four passes, so the pack maker holds its palette indices (100 MB), not
    // its colours. Red above, blue below, with a green band every tenth of the way down.
    const w = 12000, h = 8333;
    const files = [{name: 'rise.gif', mimeType: 'image/gif',
                    buffer: rowsGif(w, h, true, (y) => (Math.floor(y * 10 / h) % 2 ? 2 : y < h / 2 ? 0 : 1))}];
    const page = await openPage('index.html#screen=1920x1080');
    const studioMade = await studioPack(page, files, {size: 256, fill: false});
    const report = await packReport(page);
    const memory = await page.evaluate(() => window.studio.pack.memory());
    const cliMade = commandLinePack(files, {size: 256, fill: false}, 'interlaced-gif');
    check(/^rise\.png: logo: 12000x8333 from rise\.gif/m.test(report), 'the 100 MP GIF is not made:\n' + report);
    check(studioMade['rise.png'] && studioMade['rise.png'].equals(cliMade['rise.png']),
          'the 100 MP interlaced GIF did not become the command line\'s logo:\n' + report);
    check(memory <= 256 * 1048576, `the module's memory grew to ${(memory / 1048576).toFixed(0)} MB`);
    console.log(`      the module's memory: ${(memory / 1048576).toFixed(0)} MB`);
    check(page.problems.length === 0, page.problems.join('; '));
    await page.close();
  },

  async 'the pack maker\'s module holds one picture at a time, however many come'() {
    // A JPEG of 10 MB for each station (a small picture with 10 MB of comments): over 100 MB of
    // files that a module holding them all at once would need.
    const padded = (jpeg) => withSegments(jpeg, new Array(160).fill(segment(0xfe, Buffer.alloc(65533, 0x20))));
    const page = await openPage('index.html#screen=1920x1080');
    const stems = await page.evaluate(() => state.stations.map(({stem}) => stem));
    const files = stems.map((stem, row) => ({name: `${stem}.jpg`, mimeType: 'image/jpeg', buffer: padded(gradientJpeg(600 + row, 400))}));
    const total = files.reduce((sum, file) => sum + file.buffer.length, 0);
    const dir = join(work, 'padded');
    mkdirSync(dir, {recursive: true});
    for (const file of files) writeFileSync(join(dir, file.name), file.buffer);
    // From files: the browser driver takes at most 50 MB as buffers.
    const made = await studioPack(page, files.map((file) => join(dir, file.name)), {size: 256, fill: false});
    const memory = await page.evaluate(() => window.studio.pack.memory());
    check(Object.keys(made).length === stems.length, 'made ' + Object.keys(made).join(' ') + ':\n' + await packReport(page));
    check(memory < total / 2, `the module's memory grew to ${(memory / 1048576).toFixed(0)} MB for ${(total / 1048576).toFixed(0)} MB of files`);
    console.log(`      the module's memory: ${(memory / 1048576).toFixed(0)} MB for ${(total / 1048576).toFixed(0)} MB of files`);
    await page.close();
  },

  async 'the pack maker\'s module loads only once pictures are brought; the first load and the site stay small'() {
    // What the page fetches before its first frame is drawn stays under 500 KB gzip-compressed,
    // and the whole site under 1.5 MB.
    const gzipped = (path) => gzipSync(readFileSync(path), {level: 9}).length;
    // A modder's pictures kept from before are pictures brought: a first visit keeps none.
    await (await openPage('index.html', studio, {tab: false})).close();
    const page = await studio.context.newPage();
    const fetched = [];
    page.on('request', (r) => fetched.push(new URL(r.url()).pathname.slice(1)));
    await page.goto(studio.origin + '/index.html#screen=1920x1080');
    await page.waitForFunction(() => Number(document.getElementById('screen').dataset.drawn) > 0, null, {timeout: 30000});
    const firstLoad = [...new Set(fetched)].map((file) => (file === '' ? 'index.html' : file));
    const firstBytes = firstLoad.reduce((sum, file) => sum + gzipped(join(site, file)), 0);
    check(firstBytes < 500 * 1024, `the first load is ${(firstBytes / 1024).toFixed(1)} KB gzip-compressed: ${firstLoad.join(' ')}`);
    await page.evaluate(() => window.studio.ready);
    check(!fetched.some((file) => file.startsWith('studio-pack')), 'the pack maker was fetched before any picture was brought');
    await page.setInputFiles('#pack-files', [picture('photo-96x48.jpg', 'head.jpg', 'image/jpeg')]);
    await page.evaluate(() => window.studio.pack.make());
    check(fetched.includes('studio-pack.wasm'), 'the pack maker\'s module was not fetched for a picture');
    await page.close();
    // The manual's pictures (the documents' screenshots and preview pictures) are not the studio's:
    // only manual.html loads them, and they are counted apart, as the measurements count them.
    let siteBytes = 0, manualBytes = 0;
    const walk = (dir) => {
      for (const name of readdirSync(dir)) {
        const path = join(dir, name);
        if (statSync(path).isDirectory()) walk(path);
        else if (path.startsWith(join(site, 'manual-pictures'))) manualBytes += gzipped(path);
        else siteBytes += gzipped(path);
      }
    };
    walk(site);
    check(siteBytes < 1.5 * 1024 * 1024, `the site is ${(siteBytes / 1024).toFixed(1)} KB gzip-compressed`);
    console.log(`      first load ${(firstBytes / 1024).toFixed(1)} KB, the site ${(siteBytes / 1024).toFixed(1)} KB (gzip), ` +
                `the manual's pictures ${(manualBytes / 1024).toFixed(1)} KB more`);
  },

  async 'the downloaded package installs and runs, and its frames are the studio\'s'() {
    const page = await openPage('index.html#Side=1&SideAlpha=200&Folder=mine&screen=1920x1080');
    await page.selectOption('#pack-missing', 'empty');
    await page.selectOption('#pack-fit', 'fill');
    const before = await page.evaluate(() => document.getElementById('screen').dataset.started);
    await page.setInputFiles('#pack-files', [
      picture('photo-96x48.jpg', 'head.jpg', 'image/jpeg'),
      picture('ftbbn3p08.png', 'Double Clef FM.png', 'image/png'),
      picture('progressive-40x90.jpg', 'chatter.jpg', 'image/jpeg'),
    ]);
    await page.waitForFunction((b) => document.getElementById('screen').dataset.started !== b, before, {timeout: 15000});
    const settings = Buffer.from(await page.evaluate(() => window.studio.settingsFile()), 'utf8');
    const download = page.waitForEvent('download');
    await page.click('#download-package');
    const saved = await download;
    check(/^Dialglyphs-[0-9A-Za-z._]+-mine\.zip$/.test(saved.suggestedFilename()), 'downloaded as ' + saved.suggestedFilename());
    const zip = join(work, saved.suggestedFilename());
    await saved.saveAs(zip);
    // Mid-slide after a tap right, and the strip brought back by a tap on the centre.
    const stillTimes = [1375, 6100];
    const stills = [];
    for (const ms of stillTimes) stills.push(await studioStill(page, ms, 1920, 1080));
    check(page.problems.length === 0, page.problems.join('; '));
    await page.close();

    const unzipped = join(work, 'unzipped');
    execFileSync('unzip', ['-q', zip, '-d', unzipped]);
    const [folder] = readdirSync(unzipped);
    const root = join(unzipped, folder);
    const list = execFileSync('find', ['.', '-type', 'f'], {cwd: root}).toString().trim().split('\n').sort();
    const want = ['./INSTALL.txt', './configs/net.qx.dialglyphs.ini', './files/texdb/mine/chatter.png',
                  './files/texdb/mine/dcfm.png', './files/texdb/mine/head.png', './mods/libQX_Dialglyphs32.so'];
    check(JSON.stringify(list) === JSON.stringify(want), 'the zip holds ' + list.join(' '));
    const library = readFileSync(join(root, 'mods/libQX_Dialglyphs32.so'));
    check(library.equals(readFileSync(join(arm, 'android/libQX_Dialglyphs32.so'))),
          'the library is not the Android-linked build that scripts/package ships');
    check(readFileSync(join(root, 'configs/net.qx.dialglyphs.ini')).equals(settings), 'the settings file is not the studio\'s');
    // Its INSTALL.txt is written for it, and is the one scripts/package writes for the same
    // settings file and pack: one generator.
    const install = readFileSync(join(root, 'INSTALL.txt'), 'utf8');
    for (const said of [/files\/texdb\/mine\/head\.png +HEAD RADIO: your own logo/, /no logo \(jah\.png\)/, /Do not skip this step/,
                        /adb shell ls \/sdcard\/Android\/data\/com\.rockstar\.gta3\/files\/texdb\/mine\/\n/])
      check(said.test(install), `INSTALL.txt does not say ${said}:\n${install}`);
    check(!/texdb\/radio\/head|eleven/.test(install), 'INSTALL.txt describes the release package:\n' + install);
    writeFileSync(join(work, 'settings.ini'), settings);
    const version = /^Dialglyphs-(.*)-mine$/.exec(folder)[1];
    const commandLine = join(work, 'INSTALL-command-line.txt');
    execFileSync(join(build, 'dialglyphs-personal-package'), ['--version', version, '--placeholders', join(site, 'logos'),
      '--settings', join(work, 'settings.ini'), '--logos', join(root, 'files/texdb/mine'), '--install-text', commandLine]);
    check(readFileSync(commandLine, 'utf8') === install, 'the command line\'s INSTALL.txt for the same package differs');
    execFileSync('bash', [join(projectRoot, 'scripts/check-shipped-file'), '--android', join(root, 'mods/libQX_Dialglyphs32.so')],
                 {stdio: 'pipe'});
    // The package's own checks, the game installed from it and started with its library.
    try {
      execFileSync(join(build, 'test_package'), ['--gtest_brief=1'], {stdio: 'pipe', env: {...process.env,
        DIALGLYPHS_PACKAGE: root, DIALGLYPHS_RUN_INSTALLED: armRun, DIALGLYPHS_PACKAGE_SETTINGS: join(work, 'settings.ini'),
        DIALGLYPHS_PACKAGE_FOLDER: 'mine', DIALGLYPHS_PACKAGE_LOGOS: 'head dcfm chatter'}});
    } catch (error) {
      throw new Error('the package\'s checks failed:\n' + error.stdout + error.stderr);
    }
    const phone = join(work, 'phone');
    // As INSTALL.txt says: what is inside each of the package's folders into the loader's one.
    for (const dir of ['mods', 'configs', 'files']) cpSync(join(root, dir), join(phone, dir), {recursive: true});
    mkdirSync(join(phone, 'game'));
    const run = execFileSync('sh', ['-c', `${armRun} --plugin ${phone}/mods/libQX_Dialglyphs32.so --config ${phone}/configs ` +
                                          `--files ${phone}/files --game ${phone}/game`]).toString();
    check(/^hooks 5$/m.test(run), 'the installed plug-in did not hook the game:\n' + run);
    // Side=1 around Head Radio: radio off (left out, empty), head, dcfm.
    const drawn = (/^drawn (.*)$/m.exec(run) || [, ''])[1].split(' ').filter(Boolean).sort();
    const wantDrawn = ['dcfm', 'head'].map((stem) => `${phone}/files/texdb/mine/${stem}.png`);
    check(JSON.stringify(drawn) === JSON.stringify(wantDrawn), 'drawn: ' + drawn.join(' '));
    // The installed library itself, the zip's file byte for byte, plays the preview's story on the
    // installed phone and draws the studio's stills, byte for byte.
    for (const [i, ms] of stillTimes.entries()) {
      const out = join(work, `installed-${ms}ms.png`);
      execFileSync('sh', ['-c', `${armRun} --plugin ${phone}/mods/libQX_Dialglyphs32.so --config ${phone}/configs ` +
                                `--files ${phone}/files --game ${phone}/game --still ${ms} --screen 1920x1080 --out ${out}`],
                   {stdio: 'pipe'});
      const frame = readPng(out);
      check(frame.width === 1920 && frame.height === 1080, `the installed library's frame at ${ms} ms is ${frame.width}x${frame.height}`);
      const differ = differingBytes(stills[i], frame.rgba);
      check(differ === 0, `${differ} bytes of the studio's still at ${ms} ms differ from the installed library's frame`);
    }
  },
};

// At the desktop and on the phone alike.
for (const [where, on] of Object.entries(viewports)) Object.assign(tests, {
  async [`${where}: a JPEG dropped on the page, the logo area or the settings box goes to the pack; the settings stay`]() {
    const page = await openPage('index.html#Size=0.25&screen=1920x1080', on, {tab: where !== 'phone'});
    if (where === 'phone') {
      // One tap from the picture.
      await page.tap('#to-pack');
      const shown = await page.evaluate(() => {
        const box = document.getElementById('pack').getBoundingClientRect();
        return document.getElementById('tab-pack').getAttribute('aria-selected') === 'true' && box.top < innerHeight && box.bottom > 0;
      });
      check(shown, 'a tap on "your logos" does not bring the logo pack into view');
    }
    const settings = await settingsShown(page);
    await dropFiles(page, 'body', [picture('photo-96x48.jpg', 'Head Radio.jpg', 'image/jpeg')]);
    await waitForSlot(page, 'head', /^made from Head Radio\.jpg, matched by its name$/);
    await dropFiles(page, '#logo-drop', [picture('progressive-40x90.jpg', 'Jah Radio.jpg', 'image/jpeg')]);
    await waitForSlot(page, 'jah', /^made from Jah Radio\.jpg/);
    // A photo without a picture's name, dropped on the settings file's box, is known by its bytes.
    await dropFiles(page, '#file', [picture('photo-96x48.jpg', 'rise', '')]);
    await waitForSlot(page, 'rise', /^made from rise,/);
    check(JSON.stringify(await settingsShown(page)) === JSON.stringify(settings), 'a dropped picture changed the settings file');
    const note = await page.evaluate(() => document.getElementById('drop-note').textContent);
    check(/^1 picture went to the logo pack\.$/.test(note), 'the page does not say where the picture went: ' + note);
    const summary = await page.evaluate(() => document.getElementById('pack-summary').textContent);
    const stationCount = await page.evaluate(() => state.stations.length);
    check(summary === `3 logos made, ${stationCount - 3} placeholders kept`, 'the summary line: ' + summary);
    check(await page.evaluate(() => document.getElementById('pack-count').textContent) === '3 pictures taken', 'the count of pictures');
    check(page.problems.length === 0, page.problems.join('; '));
    await page.close();
  },

  async [`${where}: two stations given pictures by hand are kept across a reload, until forgotten`]() {
    const page = await openPage('index.html#Debug=1&screen=1920x1080', on);
    // Names that say nothing of the station, or another station's: the slot decides.
    await page.setInputFiles('#pack-slot-jah', picture('photo-96x48.jpg', 'IMG_2041.jpg', 'image/jpeg'));
    await waitForSlot(page, 'jah', /^made from IMG_2041\.jpg, given by hand$/);
    await page.setInputFiles('#pack-slot-msx', picture('basn6a08.png', 'Head Radio.png', 'image/png'));
    await waitForSlot(page, 'msx', /^made from Head Radio\.png, given by hand$/);
    check(/^no picture: placeholder badge$/.test(await slotState(page, 'head')), 'head took the picture given to msx');
    const made = await page.evaluate(() => Object.fromEntries(Object.entries(window.studio.pack.made).map(([n, b]) => [n, btoa(String.fromCharCode(...b))])));
    await page.reload();
    await page.evaluate(() => window.studio.ready);
    await pageWithPack(page, true);
    await waitForSlot(page, 'jah', /^made from IMG_2041\.jpg, given by hand$/);
    await waitForSlot(page, 'msx', /^made from Head Radio\.png, given by hand$/);
    const kept = await page.evaluate(() => Object.fromEntries(Object.entries(window.studio.pack.made).map(([n, b]) => [n, btoa(String.fromCharCode(...b))])));
    check(JSON.stringify(kept) === JSON.stringify(made), 'the pack after the reload is not the one made');
    await page.click('#tab-pack');
    check(await page.evaluate(() => window.studio.state.logos === window.studio.pack.made), 'the kept pack does not play');
    check(/kept in this browser, on this device only/.test(await page.evaluate(() => document.getElementById('pack').textContent)),
          'the page does not say where the pack is kept');
    await page.click('#pack-clear-jah');
    await waitForSlot(page, 'jah', /^no picture: placeholder badge$/);
    await page.click('#pack-forget');
    await page.waitForFunction(() => window.studio.pack.made === null && window.studio.state.logos === window.studio.state.placeholders);
    await waitForSlot(page, 'msx', /^no picture/);
    await page.evaluate(() => window.studio.pack.settled);
    await page.reload();
    await page.evaluate(() => window.studio.ready);
    await pageWithPack(page, true);
    check(await page.evaluate(() => window.studio.pack.made === null), 'the forgotten pack is back after a reload');
    check(page.problems.length === 0, page.problems.join('; '));
    await page.close();
  },

  async [`${where}: a UTF-16 settings file is refused, for the text box and for the download`]() {
    const page = await openPage('index.html#Size=0.25&screen=1920x1080', on);
    const settings = await settingsShown(page);
    const file = {name: 'net.qx.dialglyphs.ini', mimeType: 'text/plain', buffer: utf16('Size=0.3\r\nFolder=mine\r\n')};
    await page.setInputFiles('#open-settings', file);
    await page.waitForFunction(() => /is text saved as UTF-16 .*save it as UTF-8/.test(document.getElementById('file-note').textContent));
    await dropFiles(page, 'body', [file]);
    await page.waitForFunction(() => /UTF-16.*; it is not taken as the settings file/.test(document.getElementById('drop-note').textContent));
    // Pasted text with a NUL in it is not taken either.
    await page.evaluate(() => {
      const area = document.getElementById('file');
      area.value = 'Size=0.3\u0000';
      area.dispatchEvent(new InputEvent('input', {bubbles: true, inputType: 'insertFromPaste'}));
    });
    check(JSON.stringify(await settingsShown(page)) === JSON.stringify(settings), 'a UTF-16 file changed the settings');
    // The download refuses such bytes, whatever held them.
    await page.evaluate((data) => { window.studio.state.fileBytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0)); }, file.buffer.toString('base64'));
    await page.click('#download-package');
    await page.waitForFunction(() => /^no package: net\.qx\.dialglyphs\.ini is text saved as UTF-16/.test(document.getElementById('package-note').textContent));
    check(page.problems.length === 0, page.problems.join('; '));
    await page.close();
  },
});

tests['phone: a vertical swipe that starts on a slider scrolls the page and leaves the value'] = async () => {
  const page = await openPage('index.html#screen=1920x1080', phoneStudio, {tab: false});
  const slider = page.locator('#slider-Time');
  await slider.scrollIntoViewIfNeeded();
  const box = await slider.boundingBox();
  const before = await page.evaluate(() => [window.scrollY, window.studio.state.values.Time]);
  const touch = await page.context().newCDPSession(page);
  const x = box.x + box.width * 0.8, y = box.y + box.height / 2;
  await touch.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x, y}]});
  for (let i = 1; i <= 10; i++) {
    await touch.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: [{x: x + i, y: y - i * 25}]});
    await page.waitForTimeout(16);
  }
  await touch.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  await page.waitForTimeout(500);
  const after = await page.evaluate(() => [window.scrollY, window.studio.state.values.Time, document.getElementById('slider-Time').value]);
  check(after[0] > before[0] + 100, `the page did not scroll: ${before[0]} to ${after[0]}`);
  check(after[1] === before[1] && after[2] === before[1], `the swipe set Time from ${before[1]} to ${after[1]} (slider ${after[2]})`);
  check(page.problems.length === 0, page.problems.join('; '));
  await page.close();
};

let {ran, failed} = await runTests(tests);
await studio.close();
await phoneStudio.close();
rmSync(work, {recursive: true, force: true});
console.log(failed ? `${failed} of ${ran} pack tests FAILED` : `all ${ran} pack tests passed`);
process.exit(failed ? 1 : 0);
