// The studio's logo-pack maker and personal package: a modder's own pictures, dropped anywhere on
// the page or chosen with input#pack-files (matched to stations by name), or given to one
// station with its slot's input#pack-slot-<stem>, made into the eleven logo files by the same
// code as dialglyphs-pack (the core's studio_pack_*), shown on the screen as the logo pack, and
// kept in this browser (IndexedDB) until button#pack-forget; and button#download-package, which
// writes the package that scripts/package --settings --logos writes: the Android library that
// scripts/package ships (package/, put into the site by scripts/studio), the studio's settings
// file, the pack under files/texdb/<Folder>/, and the INSTALL.txt the same generator writes.
//
// The pack maker is a WebAssembly module of its own (studio-pack.js/.wasm, loaded the first time
// pictures are brought, so that the page's first load stays small): the command line's own code
// with the same libpng, libjpeg-turbo, giflib, libwebp and lcms2. Every picture of a kind it
// reads (PNG, JPEG, GIF, WebP) goes to it as the file's bytes, so that a logo made here equals the
// command line's byte for byte; only what the browser alone reads (SVG, AVIF) is decoded by the
// browser, its size checked before it is drawn out.
'use strict';

const pack = {
  pictures: [],   // {file, station}: station -1 matched by name, else the row given by hand; kept
                  // so that a change of an option makes the pack again
  core: null,     // the pack maker's module, once loaded
  made: null,     // file name -> bytes of the pack last made
  lines: [],      // its report's lines
  summary: '',    // its report in one line
  thumbnails: [], // the slots' object URLs, revoked when the slots are drawn again
  busy: Promise.resolve(),
};

// The pack maker's module: its script the first time, then an instance of it.
let packScript = null;
async function newPackMaker() {
  packScript = packScript || loadScript('studio-pack.js');
  await packScript;
  return createStudioPack({print: (line) => console.log(line), printErr: (line) => console.warn(line)});
}

const REPORT_ORDER = ['refused', 'unmatched', 'ignored', 'empty', 'placeholder', 'logo'];
const reportParts = (line) => /^(.*?): (logo|placeholder|empty|refused|unmatched|ignored): (.*)$/.exec(line);

function packOptions() {
  return {size: Number($('pack-size').value), fill: $('pack-fit').value === 'fill', leaveEmpty: $('pack-missing').value === 'empty'};
}

// The report, refusals and pictures that went nowhere before the logos made.
function showPackMessages(lines) {
  const list = $('pack-report');
  list.textContent = '';
  const rank = (line) => { const parts = reportParts(line); return parts ? REPORT_ORDER.indexOf(parts[2]) : -1; };
  for (const line of [...lines].sort((a, b) => rank(a) - rank(b))) {
    const item = document.createElement('li');
    const kind = (/^[^:]*: ([a-z]+): /.exec(line) || [])[1];
    item.className = {logo: 'logo', placeholder: 'value', empty: 'empty', refused: 'empty', unmatched: 'warning', ignored: 'warning'}[kind] || 'warning';
    item.textContent = line;
    list.append(item);
  }
}

// The kind of picture the file's first bytes say, of those the pack maker reads; null for others.
const PICTURE_SIGNATURES = {
  png: [[0, [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]]],
  jpeg: [[0, [0xff, 0xd8, 0xff]]],
  gif: [[0, [0x47, 0x49, 0x46, 0x38]]],
  webp: [[0, [0x52, 0x49, 0x46, 0x46]], [8, [0x57, 0x45, 0x42, 0x50]]],
};
function pictureKind(bytes) {
  for (const [kind, parts] of Object.entries(PICTURE_SIGNATURES))
    if (parts.every(([at, signature]) => signature.every((b, i) => bytes[at + i] === b))) return kind;
  return null;
}

// A picture the browser reads, as straight RGBA; one of more than maxPixels is not drawn out, and
// comes back without its pixels. A picture without a size of its own (an SVG without width and
// height) is drawn at the pack's.
async function browserPixels(file, bytes, size, maxPixels) {
  const url = URL.createObjectURL(new Blob([bytes], {type: file.type || ''}));
  try {
    const image = new Image();
    image.src = url;
    try { await image.decode(); } catch (e) { return {error: 'not a picture the browser can read'}; }
    let width = image.naturalWidth, height = image.naturalHeight;
    if (!width || !height) width = height = size;
    if (/svg/.test(file.type) || /\.svg$/i.test(file.name)) {
      // A drawing has no pixels of its own: drawn so that its longer side is the pack's.
      const scale = size / Math.max(width, height);
      width = Math.max(1, Math.round(width * scale));
      height = Math.max(1, Math.round(height * scale));
    }
    if (width * height > maxPixels) return {width, height, rgba: null}; // the core says why it is refused
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext('2d', {willReadFrequently: true});
    context.drawImage(image, 0, 0, width, height);
    return {width, height, rgba: context.getImageData(0, 0, width, height).data};
  } finally {
    URL.revokeObjectURL(url);
  }
}

// The bytes in the module's memory, or 0 where it has no room for them.
function copyIn(core, bytes) {
  const pointer = core._malloc(Math.max(bytes.length, 1));
  if (pointer) core.HEAPU8.set(bytes, pointer);
  return pointer;
}

// Makes the pack from the chosen pictures with the chosen options, and shows it on the screen;
// without pictures, the placeholder logos come back.
async function makePack() {
  if (!pack.pictures.length) {
    const hadPack = !!pack.made;
    Object.assign(pack, {made: null, lines: [], summary: ''});
    if (hadPack) {
      state.logos = state.placeholders;
      scheduleRestart('logo pack forgotten');
    }
    showPack();
    await keepPack();
    return;
  }
  if (!pack.core) pack.core = await newPackMaker();
  const core = pack.core;
  const options = packOptions();
  core._studio_pack_clear();
  state.stations.forEach(({stem}, row) => {
    const badge = state.placeholders[stem + '.png'];
    if (!badge) return;
    const pointer = copyIn(core, badge);
    core._studio_pack_placeholder(row, pointer, badge.length);
    core._free(pointer);
  });
  // The page holds each picture's bytes (or the browser's pixels) and the pack maker takes them
  // one at a time as it reaches them, so that its memory holds one picture however many come.
  const slots = [];
  core.packSlot = (slot) => slots[slot];
  for (const {file, station} of pack.pictures) {
    await handOver(core, file, options, slots);
    core._studio_pack_station(station);
  }
  const count = core._studio_pack_make(options.size, options.fill ? 1 : 0, options.leaveEmpty ? 1 : 0);
  slots.length = 0;
  pack.lines = text(core, core._studio_pack_report()).split('\n').filter(Boolean);
  pack.summary = text(core, core._studio_pack_summary());
  if (core._studio_pack_stations_with_picture() === 0) {
    pack.lines.push('no picture was made into a logo: the logo pack on the screen stays as it was');
    pack.made = null;
  } else {
    const files = {};
    for (let i = 0; i < count; i++) {
      const pointer = core._studio_pack_file_bytes(i);
      files[text(core, core._studio_pack_file_name(i))] = core.HEAPU8.slice(pointer, pointer + core._studio_pack_file_size(i));
    }
    pack.made = files;
    state.logos = files;
    scheduleRestart('logo pack made');
  }
  if ($('drop-note').textContent === FORGOTTEN) $('drop-note').textContent = '';
  showPack();
  await keepPack();
}

// One picture handed to the pack maker: the file's bytes for every kind it reads (held in slots
// till it reaches them), else the pixels the browser decoded, or the reason it could not be read.
async function handOver(core, file, options, slots) {
  if (file.size > core._studio_pack_file_limit()) {
    withString(core, file.name, (name) => core._studio_pack_add_too_large(name, file.size));
    return;
  }
  const bytes = new Uint8Array(await file.arrayBuffer());
  if (pictureKind(bytes) !== null) {
    slots.push(bytes);
    withString(core, file.name, (name) => core._studio_pack_add_file(name, slots.length - 1));
    return;
  }
  const read = await browserPixels(file, bytes, options.size, core._studio_pack_max_pixels());
  withString(core, file.name, (name) => {
    if (read.error) {
      withString(core, read.error, (reason) => core._studio_pack_add_refusal(name, reason));
      return;
    }
    if (read.rgba) slots.push(read.rgba);
    core._studio_pack_add_pixels(name, read.width, read.height, 0, read.rgba ? slots.length - 1 : -1);
  });
}

// ---- The pictures and the slots ---------------------------------------------------------------

// Pictures matched by name: one of the same name as a picture taken before takes its place.
function addPictures(files) {
  for (const file of files) {
    pack.pictures = pack.pictures.filter((p) => p.station >= 0 || p.file.name !== file.name);
    pack.pictures.push({file, station: -1});
  }
  return remakePack();
}

// A picture given to the station of `row` by hand, whatever its name; taken by name before (one
// that matched no station), it is now this station's alone.
function givePicture(row, file) {
  pack.pictures = pack.pictures.filter((p) => p.station !== row && !(p.station < 0 && p.file.name === file.name));
  pack.pictures.push({file, station: row});
  return remakePack();
}

// (The pack maker is loaded whenever there are pictures: they are what loads it.)
const matchedRow = (name) =>
  pack.core ? withString(pack.core, name, (pointer) => pack.core._studio_pack_match(pointer)) : -1;

// The station's slot emptied: its picture given by hand and those matched to it by name go.
function clearSlot(row) {
  pack.pictures = pack.pictures.filter((p) => p.station !== row && !(p.station < 0 && matchedRow(p.file.name) === row));
  return remakePack();
}

// The picture that is meant for the station of `row`: the one given by hand, else the first
// matched by name (the pack maker's report says which one it took).
function slotPicture(row) {
  return pack.pictures.find((p) => p.station === row) ||
         pack.pictures.find((p) => p.station < 0 && matchedRow(p.file.name) === row) || null;
}

function showPack() {
  const pictures = pack.pictures.length, byHand = pack.pictures.filter((p) => p.station >= 0).length;
  $('pack-count').textContent = pictures ? countWords(pictures, 'picture', 'pictures') + ' taken' +
    (byHand ? ', ' + byHand + ' given to ' + (byHand === 1 ? 'its station' : 'their stations') + ' by hand' : '')
    : 'no pictures taken yet';
  $('pack-summary').textContent = pack.summary;
  showPackMessages(pack.lines);
  // Open when a picture was refused or went to no station, which no slot shows.
  $('pack-details').hidden = !pack.lines.length;
  $('pack-details').open = pack.lines.some((line) => /^(.*?): (refused|unmatched|ignored): /.test(line) || !reportParts(line));
  for (const url of pack.thumbnails) URL.revokeObjectURL(url);
  pack.thumbnails = [];
  const list = $('pack-slots');
  list.textContent = '';
  state.stations.forEach(({stem, label}, row) => {
    const item = document.createElement('li');
    item.className = 'slot';
    item.id = 'pack-slot-row-' + stem;
    const bytes = pack.made && pack.made[stem + '.png'];
    let logo;
    if (bytes) {
      logo = document.createElement('img');
      logo.src = URL.createObjectURL(new Blob([bytes], {type: 'image/png'}));
      logo.alt = stem + '.png as made';
      pack.thumbnails.push(logo.src);
    } else {
      logo = document.createElement('span');
      logo.className = 'no-logo';
    }
    const name = document.createElement('span');
    name.className = 'name';
    name.textContent = label;
    // Its state in a few words, the pack maker's whole line on hover.
    const picture = slotPicture(row);
    const parts = pack.lines.map(reportParts).filter(Boolean);
    const own = parts.find((p) => p[1] === stem + '.png' && ['logo', 'placeholder', 'empty'].includes(p[2]));
    const refusal = picture && parts.find((p) => p[2] === 'refused' && p[1] === picture.file.name);
    const from = picture ? `${picture.file.name}, ${picture.station >= 0 ? 'given by hand' : 'matched by its name'}` : '';
    let kind, words;
    if (refusal) [kind, words] = ['refused', `refused: ${from}: ${refusal[3]}`];
    else if (!own) [kind, words] = ['waiting', picture ? `from ${from}` : 'no picture: its placeholder badge plays'];
    else if (own[2] === 'logo') [kind, words] = ['made', `made from ${from}`];
    else if (own[2] === 'placeholder') [kind, words] = ['placeholder', 'no picture: placeholder badge'];
    else [kind, words] = ['empty', 'no picture: empty, its slot stays empty on the phone'];
    const stateLine = document.createElement('span');
    stateLine.className = 'state ' + kind;
    stateLine.textContent = words;
    stateLine.title = (refusal || own || [])[0] || '';
    const actions = document.createElement('span');
    actions.className = 'actions';
    const choose = document.createElement('label');
    choose.className = 'file-button';
    choose.textContent = 'picture…';
    const input = document.createElement('input');
    input.type = 'file';
    input.id = 'pack-slot-' + stem;
    input.className = 'sr-only';
    input.accept = 'image/*,.png,.jpg,.jpeg,.gif,.webp,.svg';
    input.setAttribute('aria-label', `a picture for ${label}`);
    input.addEventListener('change', () => {
      if (input.files.length) givePicture(row, input.files[0]);
    });
    choose.append(input);
    const clear = document.createElement('button');
    clear.id = 'pack-clear-' + stem;
    clear.textContent = 'clear';
    clear.setAttribute('aria-label', `clear ${label}'s picture`);
    clear.disabled = !picture;
    clear.addEventListener('click', () => clearSlot(row));
    actions.append(choose, clear);
    item.append(logo, name, actions, stateLine);
    list.append(item);
  });
}

// ---- Kept in the browser ------------------------------------------------------------------------

// The pictures, the options and the pack made from them, in IndexedDB under one key, so that
// they are back after a reload or a new visit; on this device only.
const KEPT = {database: 'dialglyphs-studio', store: 'pack', key: 'current'};

function keptStore(mode) {
  return new Promise((opened, failed) => {
    const request = indexedDB.open(KEPT.database, 1);
    request.onupgradeneeded = () => request.result.createObjectStore(KEPT.store);
    request.onerror = () => failed(request.error);
    request.onsuccess = () => opened(request.result.transaction(KEPT.store, mode).objectStore(KEPT.store));
  });
}

// A request's result, once its transaction has been written (a reload straight after a change
// then finds it).
function keptRequest(request) {
  return new Promise((done, failed) => {
    const transaction = request.transaction;
    transaction.oncomplete = () => done(request.result);
    transaction.onerror = transaction.onabort = () => failed(transaction.error || request.error);
  });
}

async function keepPack() {
  try {
    const store = await keptStore('readwrite');
    if (!pack.pictures.length) { await keptRequest(store.delete(KEPT.key)); return; }
    await keptRequest(store.put({
      pictures: pack.pictures.map(({file, station}) => ({name: file.name, type: file.type, blob: file, station})),
      options: {size: $('pack-size').value, fit: $('pack-fit').value, missing: $('pack-missing').value},
      made: pack.made, lines: pack.lines, summary: pack.summary,
    }, KEPT.key));
  } catch (error) {
    $('pack-summary').textContent = pack.summary + ' (not kept in this browser: ' + error.message + ')';
  }
}

async function restorePack() {
  let kept;
  try { kept = await keptRequest((await keptStore('readonly')).get(KEPT.key)); } catch (error) { return; }
  if (!kept || !kept.pictures || !kept.pictures.length) return;
  pack.pictures = kept.pictures.map(({name, type, blob, station}) => ({file: new File([blob], name, {type}), station}));
  $('pack-size').value = kept.options.size;
  $('pack-fit').value = kept.options.fit;
  $('pack-missing').value = kept.options.missing;
  Object.assign(pack, {made: kept.made || null, lines: kept.lines || [], summary: kept.summary || ''});
  if (!pack.core) pack.core = await newPackMaker();
  showPack();
  if (pack.made) {
    state.logos = pack.made;
    scheduleRestart('logo pack kept');
  }
  $('drop-note').textContent = `Your logo pack is back: ${countWords(pack.pictures.length, 'picture', 'pictures')} kept in this browser.`;
}

function remakePack() {
  pack.busy = pack.busy.then(makePack).catch((error) => {
    pack.core = null; // a module that failed midway is not used again
    showPackMessages(['the pack could not be made: ' + error.message]);
  });
  return pack.busy;
}

// ---- The package --------------------------------------------------------------------------------

async function siteFile(path) {
  const response = await fetch(path);
  if (!response.ok) throw new Error(`${path}: ${response.status} (the site was built without it; build it with scripts/studio)`);
  return new Uint8Array(await response.arrayBuffer());
}

// The personal package as a zip: the release package's layout, the logos under
// files/texdb/<Folder>/ for the Folder the plug-in read from the studio's settings file.
async function packageZip() {
  if (!game) throw new Error('the game has not started yet');
  const core = game.core;
  const folder = text(core, core._studio_folder());
  if (!folder || ('/' + folder + '/').includes('/../'))
    throw new Error(`Folder=${folder} leaves the texdb folder (or is empty), so a package cannot put the logos where the plug-in looks; choose another Folder`);
  const settings = currentFileBytes();
  const refusal = settingsRefusal(FACTS.settingsFile, settings);
  if (refusal) throw new Error(refusal);
  const library = await siteFile('package/libQX_Dialglyphs32.so');
  const logos = [];
  state.stations.forEach(({stem}, row) => {
    const bytes = state.logos[stem + '.png'], badge = state.placeholders[stem + '.png'] || new Uint8Array(0);
    // A logo too large to read (see usePack) has no bytes: its slot stays empty in the package too.
    const present = bytes instanceof Uint8Array;
    const logoPointer = present ? copyIn(core, bytes) : 0, badgePointer = copyIn(core, badge);
    core._studio_package_logo(row, logoPointer, present ? bytes.length : -1, badgePointer, badge.length);
    core._free(badgePointer);
    if (logoPointer) core._free(logoPointer);
    if (present) logos.push([stem, bytes]);
  });
  const settingsPointer = copyIn(core, settings);
  const name = text(core, core._studio_package_name(settingsPointer, settings.length));
  const install = new TextEncoder().encode(text(core, core._studio_package_install_text(settingsPointer, settings.length)));
  core._free(settingsPointer);
  // The same bytes for the same inputs: a fixed time on every entry, entries in sorted order.
  const mtime = new Date(Date.UTC(2000, 0, 1));
  const entries = [[`${name}/INSTALL.txt`, install], [`${name}/configs/${FACTS.settingsFile}`, settings],
                   ...logos.map(([stem, bytes]) => [`${name}/files/texdb/${folder}/${stem}.png`, bytes])];
  entries.push([`${name}/mods/libQX_Dialglyphs32.so`, library]);
  entries.sort((a, b) => (a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0));
  const files = {};
  for (const [path, bytes] of entries) files[path] = [bytes, {mtime, level: path.endsWith('.png') || path.endsWith('.so') ? 6 : 9}];
  return {name: name + '.zip', bytes: fflate.zipSync(files, {mtime}), logos: logos.length, folder};
}

async function downloadPackage() {
  const note = $('package-note');
  try {
    const zip = await packageZip();
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([zip.bytes], {type: 'application/zip'}));
    link.download = zip.name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    note.textContent = `${zip.name}: the mod, this settings file and ${countWords(zip.logos, 'logo', 'logos')} in files/texdb/${zip.folder}/; ` +
      'unzip it and copy its folders as its INSTALL.txt says';
  } catch (error) {
    note.textContent = 'no package: ' + error.message;
  }
}

// The pictures, the pack and its options forgotten: a fresh start.
const FORGOTTEN = 'The pictures and the pack are forgotten: the placeholder logos play.';

async function forgetPack() {
  pack.pictures = [];
  $('pack-size').value = '256';
  $('pack-fit').value = 'inside';
  $('pack-missing').value = 'placeholder';
  await remakePack();
  $('drop-note').textContent = FORGOTTEN;
}

function wirePack() {
  $('pack-files').addEventListener('change', (e) => {
    const files = [...e.target.files];
    e.target.value = '';
    addPictures(files);
  });
  for (const id of ['pack-size', 'pack-fit', 'pack-missing']) $(id).addEventListener('change', remakePack);
  $('pack-forget').addEventListener('click', forgetPack);
  $('download-package').addEventListener('click', downloadPackage);
}

// studio.js loads this script (and fflate.js) once the page is built, after the first frame.
wirePack();
window.studio.pack = {
  make: remakePack, zip: packageZip, add: addPictures, give: givePicture, forget: forgetPack,
  get settled() { return pack.busy; },
  get busy() { return pack.busy; },                                    // the pack being made
  get made() { return pack.made; },
  memory: () => (pack.core ? pack.core.HEAPU8.length : 0),             // the module's, in bytes
  restored: (async () => { showPack(); await restorePack(); })(),
};
