// The studio's logo-pack maker and personal package: a modder's own pictures (input#pack-files)
// made into the eleven logo files by the same code as dialglyphs-pack (the core's studio_pack_*),
// shown on the screen as the logo pack, and button#download-package, which writes the package
// that scripts/package --settings --logos writes: the Android library that scripts/package
// ships (package/, put into the site by scripts/studio), the studio's settings file, the pack
// (made here or given as a logo pack) under files/texdb/<Folder>/, and INSTALL.txt.
//
// A PNG goes to the core as its bytes and is decoded by the project's PNG decoder, as on the
// command line, so that a pack made here equals one made there pixel for pixel; the browser
// would apply colour management and hand 16-bit files over as 8-bit. Other pictures (JPEG, GIF,
// WebP, SVG) are decoded by the browser, their size checked before they are drawn out.
'use strict';

const PNG_SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];

const pack = {
  pictures: [],   // the files chosen, kept so that a change of an option makes the pack again
  core: null,     // an instance of its own: the game's instances come and go with each restart
  made: null,     // file name -> bytes of the pack last made
  busy: Promise.resolve(),
};

function packOptions() {
  return {size: Number($('pack-size').value), fill: $('pack-fit').value === 'fill', leaveEmpty: $('pack-missing').value === 'empty'};
}

function showPackMessages(lines) {
  const list = $('pack-report');
  list.textContent = '';
  for (const line of lines) {
    const item = document.createElement('li');
    const kind = (/^[^:]*: ([a-z]+): /.exec(line) || [])[1];
    item.className = {logo: 'logo', placeholder: 'value', empty: 'empty', refused: 'empty', unmatched: 'warning', ignored: 'warning'}[kind] || 'warning';
    item.textContent = line;
    list.append(item);
  }
}

function isPng(bytes) { return PNG_SIGNATURE.every((b, i) => bytes[i] === b); }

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

function copyIn(core, bytes) {
  const pointer = core._malloc(Math.max(bytes.length, 1));
  core.HEAPU8.set(bytes, pointer);
  return pointer;
}

// Makes the pack from the chosen pictures with the chosen options, and shows it on the screen.
async function makePack() {
  if (!pack.pictures.length) return;
  if (!pack.core) pack.core = await newCore();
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
  for (const file of pack.pictures) {
    if (file.size > core._studio_pack_file_limit()) {
      withString(core, file.name, (name) => core._studio_pack_add_too_large(name, file.size));
      continue;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    withString(core, file.name, (name) => {
      if (isPng(bytes)) {
        const pointer = copyIn(core, bytes);
        core._studio_pack_add_bytes(name, pointer, bytes.length);
        core._free(pointer);
      }
    });
    if (isPng(bytes)) continue;
    const read = await browserPixels(file, bytes, options.size, core._studio_pack_max_pixels());
    withString(core, file.name, (name) => {
      if (read.error) {
        withString(core, read.error, (reason) => core._studio_pack_add_refusal(name, reason));
        return;
      }
      const pointer = read.rgba ? copyIn(core, read.rgba) : 0;
      core._studio_pack_add_pixels(name, read.width, read.height, pointer);
      if (pointer) core._free(pointer);
    });
  }
  const count = core._studio_pack_make(options.size, options.fill ? 1 : 0, options.leaveEmpty ? 1 : 0);
  const lines = text(core, core._studio_pack_report()).split('\n').filter(Boolean);
  if (core._studio_pack_stations_with_picture() === 0) {
    showPackMessages([...lines, 'no picture was made into a logo: the logo pack on the screen stays as it was']);
    return;
  }
  const files = {};
  for (let i = 0; i < count; i++) {
    const pointer = core._studio_pack_file_bytes(i);
    files[text(core, core._studio_pack_file_name(i))] = core.HEAPU8.slice(pointer, pointer + core._studio_pack_file_size(i));
  }
  pack.made = files;
  showPackMessages(lines);
  state.logos = files;
  scheduleRestart('logo pack made');
}

function remakePack() {
  pack.busy = pack.busy.then(makePack).catch((error) => showPackMessages(['the pack could not be made: ' + error.message]));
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
  const version = text(core, core._studio_version());
  const folder = text(core, core._studio_folder());
  if (!folder || ('/' + folder + '/').includes('/../'))
    throw new Error(`Folder=${folder} leaves the texdb folder (or is empty), so a package cannot put the logos where the plug-in looks; choose another Folder`);
  const [library, install] = await Promise.all([siteFile('package/libQX_Dialglyphs32.so'), siteFile('package/INSTALL.txt')]);
  const name = 'Dialglyphs-' + version;
  // The same bytes for the same inputs: a fixed time on every entry, entries in sorted order.
  const mtime = new Date(Date.UTC(2000, 0, 1));
  const entries = [[`${name}/INSTALL.txt`, install], [`${name}/configs/${FACTS.settingsFile}`, currentFileBytes()]];
  const logos = [];
  for (const {stem} of state.stations) {
    const bytes = state.logos[stem + '.png'];
    // A logo too large to read (see usePack) has no bytes: its slot stays empty in the package too.
    if (bytes instanceof Uint8Array) logos.push([`${name}/files/texdb/${folder}/${stem}.png`, bytes]);
  }
  entries.push(...logos, [`${name}/mods/libQX_Dialglyphs32.so`, library]);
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
    note.textContent = `${zip.name}: the mod, this settings file and ${zip.logos} logos in files/texdb/${zip.folder}/; ` +
      'unzip it and copy its folders as its INSTALL.txt says';
  } catch (error) {
    note.textContent = 'no package: ' + error.message;
  }
}

function wirePack() {
  $('pack-files').addEventListener('change', (e) => {
    pack.pictures = [...e.target.files];
    e.target.value = '';
    remakePack();
  });
  for (const id of ['pack-size', 'pack-fit', 'pack-missing']) $(id).addEventListener('change', remakePack);
  $('download-package').addEventListener('click', downloadPackage);
}

// studio.js loads this script (and fflate.js) once the page is built, after the first frame.
wirePack();
window.studio.pack = {make: remakePack, zip: packageZip, get made() { return pack.made; }};
