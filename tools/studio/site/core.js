// The studio's WebAssembly core (studio-core.js/.wasm, built from tools/studio/studio_core.cpp): the
// plug-in in the substitute game. The module is compiled once; each start of the game is a
// fresh instance of it, since the plug-in reads its settings and starts only once.
'use strict';

// What the page needs of the plug-in, the game and the preview, from the core (studio_facts):
// settingsFile and logFile, the names of the two files; touch, the game's touch types {up, down,
// move, cancel}; screen, the sizes the studio takes {low, high}, each of width and height.
let FACTS = null;
function takeFacts(core) { FACTS = JSON.parse(text(core, core._studio_facts())); }

let wasmModule = null;

// Compiled while it downloads where the server says it is WebAssembly, begun as soon as this
// script runs, so that the compiler works while the page's other scripts load and run.
async function compileWasm() {
  const response = await fetch('studio-core.wasm');
  if (!response.ok) throw new Error('studio-core.wasm: ' + response.status);
  if (WebAssembly.compileStreaming && response.headers.get('Content-Type') === 'application/wasm') {
    wasmModule = await WebAssembly.compileStreaming(response);
  } else {
    wasmModule = await WebAssembly.compile(await response.arrayBuffer());
  }
}
const compiling = compileWasm();
compiling.catch(() => {}); // reported where it is awaited, by compileCore
function compileCore() { return compiling; }

function newCore() {
  return createStudioCore({
    instantiateWasm(imports, done) {
      WebAssembly.instantiate(wasmModule, imports).then((instance) => done(instance));
      return {};
    },
    print: (line) => console.log(line),
    printErr: (line) => console.warn(line),
  });
}

function text(core, pointer) { return core.UTF8ToString(pointer); }

function withString(core, value, use) {
  const size = core.lengthBytesUTF8(value) + 1;
  const pointer = core._malloc(size);
  core.stringToUTF8(value, pointer, size);
  try { return use(pointer); } finally { core._free(pointer); }
}

// A fresh instance (or the given one, not started yet) with the settings file (bytes, or none)
// and the logo pack (file name -> bytes, or {refusedSize} for a file too large to read) in its
// file system, ready for startGame.
async function startCore(settingsBytes, logos, unstarted = null) {
  const core = unstarted || await newCore();
  core.FS.mkdir('/config');
  if (settingsBytes) core.FS.writeFile('/config/' + FACTS.settingsFile, settingsBytes);
  core.FS.mkdir('/logos');
  for (const name of Object.keys(logos)) {
    if (logos[name].refusedSize !== undefined) withString(core, name, (p) => core._studio_refuse_logo(p, logos[name].refusedSize));
    else core.FS.writeFile('/logos/' + name, logos[name]);
  }
  return core;
}

// The backdrop of the first start, drawn by a worker (backdrop-worker.js) in an instance of its
// own while this page's instance starts the plug-in, which needs it only for the first frame:
// {key, pixels (a promise of its bytes), stop()}. index.html starts the worker before anything
// else, since until it runs the page's thread has to take a turn to start it and to hand it its
// messages, and that thread is busy from then until the first frame; here it is given the
// module as soon as that is compiled, and the screen the link asks for (settings.js).
let drawnAside = null;
if (typeof window !== 'undefined' && window.backdropWorker) {
  const worker = window.backdropWorker;
  window.backdropWorker = null;
  const {width, height} = linkedScreen();
  const pixels = new Promise((done, fail) => {
    worker.onmessage = ({data}) => {
      worker.terminate();
      if (data.pixels) done(data.pixels);
      else fail(new Error(data.error));
    };
    worker.onerror = (event) => {
      event.preventDefault();
      worker.terminate();
      fail(new Error(event.message || 'backdrop-worker.js did not run'));
    };
    compiling.then(() => worker.postMessage({module: wasmModule, width, height}), () => worker.terminate());
  });
  pixels.catch(() => {}); // then startGame draws it itself
  drawnAside = {key: width + 'x' + height, pixels, stop: () => worker.terminate()};
}

// Backdrops drawn by earlier instances, by screen size: drawing one takes a while, and every
// change of settings is a new instance. The last instance's backdrop is taken straight from its
// memory; it is copied out into `backdrops` only when a start on another size replaces it.
const backdrops = new Map();
let lastBackdrop = null; // {key, core, pointer, bytes}

function backdropOf(entry) { return entry.core.HEAPU8.subarray(entry.pointer, entry.pointer + entry.bytes); }

// Starts the plug-in on a width x height screen with the game's side as given, its backdrop in
// place for the first frame; resolves to why it did not load, or ''.
async function startGame(core, width, height, station, nameShown, mp3) {
  const key = width + 'x' + height, bytes = width * height * 4;
  const pointer = core._studio_screen(width, height);
  const cached = backdrops.get(key) || (lastBackdrop && lastBackdrop.key === key ? backdropOf(lastBackdrop) : null);
  if (cached) core.HEAPU8.set(cached, pointer);
  const aside = !cached && drawnAside && drawnAside.key === key ? drawnAside : null;
  if (drawnAside && !aside) drawnAside.stop();
  drawnAside = null; // for the first start only
  const starting = performance.now();
  const error = text(core, core._studio_start(cached || aside ? 1 : 0, station, nameShown ? 1 : 0, mp3 ? 1 : 0));
  if (aside) {
    // The worker's backdrop if it comes within half the time the plug-in's start took; else it
    // is drawn here, which takes about that long or more (at the desktop and the slowed phone).
    const waited = new Promise((next) => setTimeout(next, (performance.now() - starting) / 2));
    const pixels = await Promise.race([aside.pixels.catch(() => null), waited]);
    if (pixels) core.HEAPU8.set(pixels, pointer);
    else {
      aside.stop();
      core._studio_draw_backdrop(width, height); // into the same place
    }
  }
  if (lastBackdrop && lastBackdrop.key !== key && !backdrops.has(lastBackdrop.key))
    backdrops.set(lastBackdrop.key, backdropOf(lastBackdrop).slice());
  lastBackdrop = {key, core, pointer, bytes};
  if (error) console.error('the plug-in did not load: ' + error);
  return error;
}

// The backdrop behind the HUD of the last start.
function currentBackdrop() { return lastBackdrop ? backdropOf(lastBackdrop) : null; }

function logText(core) {
  try { return new TextDecoder().decode(core.FS.readFile('/files/' + FACTS.logFile)); } catch (e) { return ''; }
}
