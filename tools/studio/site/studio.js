// The studio page: the plug-in (studio-core.wasm, one instance per start of the game) drawn live
// on the canvas, the controls that write its settings file, and the game's side around it.
//
// A link holds the picture: index.html#Key=value&...&screen=WxH, the settings file's keys with
// URL-encoded values. index.html?still=MS#... plays the preview's built-in story with those
// settings to game time MS, draws that frame into canvas#screen (W x H pixels), sets its
// data-frame="MS" and stops: the frame dialglyphs-preview --settings F --screen WxH --frames MS
// writes for a file F holding the same settings, one Key=value a line.
'use strict';

const FRAME_MS = 1000 / 60;

const $ = (id) => document.getElementById(id);
const canvas = $('screen');
const params = new URLSearchParams(location.search);
const stillMs = params.has('still') ? params.get('still') : null; // the text of MS

// ---- State ----------------------------------------------------------------------------------

const state = {
  values: {},          // key -> value text, as the file writes it
  defaults: {},        // key -> the default file's value text
  defaultText: '',     // the plug-in's default settings file
  fileBytes: null,     // a file pasted or opened: its bytes run as they are, until a control changes
  width: 1920, height: 1080,
  station: 0, nameShown: true, mp3: false,
  paused: false,
  logos: {},           // file name -> bytes: the logo pack, every file of it
  placeholders: {},
  stations: [],        // by row of the plug-in's station table: {stem, label}
  logoByteLimit: 0,    // the largest logo file read, from the core
};

let game = null;        // the running instance: {core, time, ...}
let startGeneration = 0;

function currentFileBytes() {
  return state.fileBytes || new TextEncoder().encode(settingsFileText(state.values, state.defaultText, state.defaults));
}

// ---- The fragment ---------------------------------------------------------------------------

function writeFragment() {
  history.replaceState(null, '', location.pathname + location.search + fragmentOf(state.values, state.width, state.height));
}

// ---- Starting the game ----------------------------------------------------------------------

// Restarts the game with the current settings and logos, keeping the game's side as it is.
async function restart(reason, spare = null) {
  const options = {story: state.replayStory};
  state.replayStory = false;
  const generation = ++startGeneration;
  const began = state.changedAt !== undefined ? state.changedAt : performance.now();
  state.changedAt = undefined;
  const core = await startCore(currentFileBytes(), state.logos, spare);
  if (generation !== startGeneration) return; // a later change won
  await startGame(core, state.width, state.height, state.station, state.nameShown, state.mp3);
  if (generation !== startGeneration) return;
  if (state.fileBytes) {
    state.values = readBack(core);
    updateControls();
  }
  if (reason !== 'start') writeFragment(); // the first start's, once the page is built
  if (options.story) core._studio_play_story();
  // Paused, the new start is played up to the moment on the screen, so that moment shows with
  // the new settings; running, it starts from the beginning, fading in afresh.
  const resumeAt = state.paused && game && !options.story ? game.time : 0;
  for (let t = 0; t < resumeAt; t += FRAME_MS) core._studio_frame(t >>> 0, 0);
  game = {core, time: resumeAt, lastReal: null, logLength: -1, began, reason, firstPicture: true, framesUndrawn: 0,
          story: !!options.story};
  $('log').textContent = '';
  if (options.story) $('story').textContent = '';
  resizeCanvas();
}

function resizeCanvas() {
  if (canvas.width !== state.width || canvas.height !== state.height) {
    canvas.width = state.width;
    canvas.height = state.height;
    showWhole();
  }
  fitCanvas();
}

// The picture fits the window: at most 62 % of its height beside the settings, 36 % on a
// narrow screen, where it stays pinned above the controls. Zoomed, the strip's band alone fills
// the width, so that its logos are as large to the finger as on the phone's screen.
const narrow = window.matchMedia('(max-width: 1100px)');

function fitCanvas() {
  if (stillMs !== null) return;
  const frame = $('stage-frame');
  const width = frame.clientWidth;
  // Until a new start has laid out its strip, the band shown last stays.
  const zoomed = state.zoomed && (zoomBand() || state.zoomedTo);
  state.zoomedTo = zoomed || null;
  // The stage is the game's screen at one CSS pixel to the pixel, scaled by a transform: its
  // layers (layers.js) then lie at whole pixels of the picture, and each is scaled as the part
  // of canvas#screen it shows would be.
  let scale, left, top, shown;
  if (!zoomed) {
    scale = Math.min(width / state.width, (window.innerHeight * (narrow.matches ? 0.36 : 0.62)) / state.height);
    left = Math.floor((width - state.width * scale) / 2);
    top = 0;
    shown = state.height * scale;
  } else {
    scale = width / (zoomed.right - zoomed.left);
    left = -zoomed.left * scale;
    top = -zoomed.top * scale;
    shown = (zoomed.bottom - zoomed.top) * scale;
  }
  const stage = $('stage').style;
  stage.width = state.width + 'px';
  stage.height = state.height + 'px';
  stage.transform = `translate(${left}px, ${top}px) scale(${scale})`;
  frame.style.height = Math.ceil(shown) + 'px';
}

// The strip's band as the plug-in laid it out (its touch band), with a margin; null before the
// plug-in has laid out a strip.
function zoomBand() {
  const strip = game && stripState(game.core);
  if (!strip || !(strip.right > strip.left) || !(strip.bottom > strip.top)) return null;
  const margin = (strip.bottom - strip.top) * 0.25;
  const left = Math.max(0, strip.left - margin), right = Math.min(state.width, strip.right + margin);
  const top = Math.max(0, strip.top - margin), bottom = Math.min(state.height, strip.bottom + margin);
  return right > left && bottom > top ? {left, right, top, bottom} : null;
}

function stripState(core) {
  const v = new Float32Array(core.HEAPU8.buffer, core._studio_strip(), 9);
  return {nameActive: v[0] !== 0, stripShown: v[1] !== 0, logos: v[2], left: v[3], right: v[4], top: v[5], bottom: v[6],
          centreLeft: v[7], centreRight: v[8]};
}

// ---- Frames -----------------------------------------------------------------------------------

const timing = {frames: 0, pluginMs: 0, drawingMs: 0, displayMs: 0, since: performance.now(), fps: 0,
                last: {pluginMs: 0, drawingMs: 0, displayMs: 0}, pictureMs: null,
                drawn: 0, firstFrameMs: null}; // frames drawn since the page loaded; when the first was shown

// One game frame: the plug-in in the game, the picture drawn and shown.
function runFrame(time) {
  const core = game.core;
  const start = performance.now();
  core._studio_frame(time >>> 0, 1);
  const ran = performance.now();
  const drawing = core._studio_drawing_ms();
  display(core, state.width, state.height);
  const shown = performance.now();
  timing.frames++;
  timing.drawingMs += drawing;
  timing.pluginMs += ran - start - drawing;
  timing.displayMs += shown - ran;
  canvas.dataset.drawn = String(++timing.drawn);
  if (timing.firstFrameMs === null) timing.firstFrameMs = shown;
  if (game.firstPicture) {
    game.firstPicture = false;
    if (game.reason !== 'start') { // the first start's report comes once the page is built
      showReport(core);
      timing.pictureMs = shown - game.began;
    }
    canvas.dataset.started = String(startGeneration);
  }
  afterFrame(core);
}

function afterFrame(core) {
  const station = core._studio_station();
  if (station !== state.station) {
    state.station = station;
    $('station').value = String(station);
  }
  // The log as the plug-in writes it (it flushes every line); none with Debug=0. Its file is
  // kept once found; until then it is looked for at this start's first frame and every eighth
  // after (looking for a missing file throws, which cost a slowed phone a quarter of a
  // millisecond each frame).
  game.logLooks = (game.logLooks || 0) + 1;
  if (!game.logFile && game.logLooks % 8 === 1) {
    try { game.logFile = core.FS.lookupPath('/files/' + FACTS.logFile).node; } catch (e) { game.logFile = null; }
  }
  const size = game.logFile ? game.logFile.usedBytes : 0;
  if (size !== game.logLength) {
    game.logLength = size;
    const log = $('log');
    log.textContent = logText(core);
    log.scrollTop = log.scrollHeight;
  }
  if (game.story) {
    const said = text(core, core._studio_take_narration());
    if (said) {
      $('story').textContent += said;
      $('story').scrollTop = $('story').scrollHeight;
    }
  }
}

function tick(now) {
  requestAnimationFrame(tick);
  frameAt(now);
}

// The game's frame at real time `now` (of performance.now's clock).
function frameAt(now) {
  if (!game) return;
  if (game.lastReal === null) game.lastReal = now;
  // An animation frame's time may be a little before the now of a frame drawn outside one.
  const elapsed = Math.max(0, Math.min(now - game.lastReal, 100));
  game.lastReal = now;
  if (!state.paused) game.time += elapsed;
  else if (!game.firstPicture && !game.dirty) return;
  game.dirty = false;
  runFrame(game.time);
  if (state.pressOwnButton) {
    state.pressOwnButton = false;
    game.core._studio_set_own_button(0);
  }
  showStatus();
  if (now - timing.since >= 1000) {
    const n = Math.max(timing.frames, 1);
    timing.fps = timing.frames * 1000 / (now - timing.since);
    timing.last = {pluginMs: timing.pluginMs / n, drawingMs: timing.drawingMs / n, displayMs: timing.displayMs / n};
    timing.frames = timing.pluginMs = timing.drawingMs = timing.displayMs = 0;
    timing.since = now;
    const t = timing.last;
    $('timing-text').textContent = `${timing.fps.toFixed(0)} frames a second; a frame: plug-in and game ` +
      `${t.pluginMs.toFixed(2)} ms, drawing ${t.drawingMs.toFixed(2)} ms, display ${t.displayMs.toFixed(2)} ms` +
      (timing.pictureMs !== null ? `; the last change of a setting to its picture ${timing.pictureMs.toFixed(0)} ms` : '') +
      (timing.firstFrameMs !== null ? `; the first frame ${timing.firstFrameMs.toFixed(0)} ms after the page was opened` : '');
  }
}

// A phone or tablet without a mouse, whose player has no keys to press.
const touchOnly = window.matchMedia('(pointer: coarse) and (not (any-pointer: fine))');

// The status line and the note beside the picture, in a modder's words: what plays, and whether
// the strip shows; when it does not, why, and how the game brings it back. Written only when
// the words change.
function showStatus() {
  if (!game) return;
  const strip = stripState(game.core);
  const touchOn = state.values.Touch !== '0';
  let shown, note;
  if (!game.core._studio_hooks_installed()) {
    shown = 'the plug-in did not start';
    note = 'The plug-in installed no hooks, so it draws nothing: see the report below (Debug=1 writes its log).';
  } else if (strip.logos > 0) {
    game.framesUndrawn = 0;
    shown = strip.stripShown ? 'strip shown' : 'strip fading out';
    note = !touchOn ? 'Touch=0: taps go to the game. Change the station with the picker or the game\'s station button.'
         : touchOnly.matches ? 'Tap left or right of the centre logo to step the station, the centre logo to keep the strip shown.'
         : 'Click left or right of the centre logo to step the station (a tap, on a touch screen), the centre logo to keep ' +
           'the strip shown. With a keyboard: ← and → tap beside the centre logo, Enter taps it, while the picture has the focus.';
  } else if (!state.nameShown) {
    shown = 'strip hidden: station name not shown';
    note = 'The strip is hidden because the game is not showing the station name: the plug-in draws it only while ' +
           'the name shows, as in a car with a radio. Tick “station name shown” to bring it back: the strip then ' +
           'shows afresh, as when the game shows the name again.';
  } else if (!strip.stripShown && strip.nameActive) {
    shown = 'strip faded out';
    note = `The strip has faded out: it shows for Time=${state.values.Time} ms once the station name appears, as in the game. ` +
           'Bring it back as the game does: ' +
           (touchOn ? 'tap the top centre of the picture' + (touchOnly.matches ? ', ' : ' (or press Enter on it), ') : '') +
           'change the station, or take the station name away for a second (untick “station name shown”, as when ' +
           'leaving the car) and show it again.';
  } else if (strip.stripShown && game.framesUndrawn++ < 30) {
    shown = 'strip fading in'; // its first frames may be wholly transparent
    note = '';
  } else {
    shown = 'strip not drawn';
    note = 'The plug-in draws no logo with these settings or logos: see the warnings of the report below.';
  }
  const station = Number(state.station);
  const row = state.stations[station];
  const words = `${state.paused ? 'paused' : 'playing'} · station ${row ? row.label : station} · ${shown}`;
  const status = $('status'), noteBox = $('strip-note');
  if (status.textContent !== words) status.textContent = words;
  if (noteBox.textContent !== note) {
    noteBox.textContent = note;
    noteBox.classList.toggle('hidden-strip', strip.logos === 0);
  }
  if (state.zoomed) {
    const band = zoomBand();
    if (band && JSON.stringify(band) !== JSON.stringify(state.zoomedTo)) fitCanvas();
  }
}

// ---- The finger ---------------------------------------------------------------------------------

const fingers = new Map(); // the browser's pointerId -> the game's pointer id

function gamePoint(event) {
  const box = canvas.getBoundingClientRect();
  return [Math.floor((event.clientX - box.left) / box.width * state.width),
          Math.floor((event.clientY - box.top) / box.height * state.height)];
}

function touch(type, event) {
  if (!game) return;
  const [x, y] = gamePoint(event);
  game.core._studio_touch(type, fingers.get(event.pointerId), x, y);
  game.dirty = true;
}

canvas.addEventListener('pointerdown', (event) => {
  event.preventDefault();
  let id = 0;
  while ([...fingers.values()].includes(id)) id++; // the lowest free id, as the system numbers fingers
  fingers.set(event.pointerId, id);
  canvas.setPointerCapture(event.pointerId);
  touch(FACTS.touch.down, event);
});
canvas.addEventListener('pointermove', (event) => { if (fingers.has(event.pointerId)) touch(FACTS.touch.move, event); });
canvas.addEventListener('pointerup', (event) => {
  if (!fingers.has(event.pointerId)) return;
  touch(FACTS.touch.up, event);
  fingers.delete(event.pointerId);
});
canvas.addEventListener('pointercancel', (event) => {
  if (!fingers.has(event.pointerId)) return;
  touch(FACTS.touch.cancel, event);
  fingers.delete(event.pointerId);
});

// The keyboard's finger: ← and → press left and right of the centre logo, Enter and Space on
// it, at the places the plug-in laid out; the key's release lifts the finger. A tap thus goes
// through the game's touch events and its station-button question as a finger's does.
const KEY_TAPS = {ArrowLeft: 'left', ArrowRight: 'right', Enter: 'centre', ' ': 'centre'};
let keyFinger = null; // {key, id, x, y}

function keyTapPoint(where) {
  const s = stripState(game.core);
  const y = Math.floor((s.top + s.bottom) / 2);
  const x = where === 'left' ? (s.left + s.centreLeft) / 2 : where === 'right' ? (s.centreRight + s.right) / 2
    : (s.centreLeft + s.centreRight) / 2;
  return [Math.floor(x), y];
}

function liftKeyFinger() {
  if (!keyFinger || !game) return;
  game.core._studio_touch(FACTS.touch.up, keyFinger.id, keyFinger.x, keyFinger.y);
  game.dirty = true;
  keyFinger = null;
}

canvas.addEventListener('keydown', (event) => {
  const where = KEY_TAPS[event.key];
  if (!where || !game) return;
  event.preventDefault();
  if (event.repeat || keyFinger) return;
  let id = 0;
  while ([...fingers.values()].includes(id)) id++;
  const [x, y] = keyTapPoint(where);
  keyFinger = {key: event.key, id, x, y};
  game.core._studio_touch(FACTS.touch.down, id, x, y);
  game.dirty = true;
});
canvas.addEventListener('keyup', (event) => { if (keyFinger && event.key === keyFinger.key) liftKeyFinger(); });
canvas.addEventListener('blur', liftKeyFinger);

// ---- Controls -------------------------------------------------------------------------------------

function buildControls() {
  const holder = $('controls');
  for (const s of SETTINGS) {
    const row = document.createElement('div');
    row.className = 'control';
    row.innerHTML = `<label for="set-${s.key}"><code>${s.key}</code></label>` +
      `<span class="default">default ${state.defaults[s.key]}</span>`;
    const inputs = document.createElement('div');
    inputs.className = 'inputs';
    if (s.kind === 'bool') {
      const box = document.createElement('input');
      box.type = 'checkbox';
      box.id = 'set-' + s.key;
      box.addEventListener('change', () => setValue(s.key, box.checked ? '1' : '0'));
      inputs.append(box);
      s.box = box;
    } else {
      if (s.kind !== 'text') {
        const slider = document.createElement('input');
        slider.type = 'range';
        slider.min = s.low; slider.max = s.high; slider.step = s.step;
        slider.id = 'slider-' + s.key;
        slider.setAttribute('aria-label', s.key);
        slider.addEventListener('input', () => setValue(s.key, String(Number(slider.value))));
        // A finger that goes down on a slider and then scrolls the page (touch-action: pan-y)
        // leaves the value as it was: Chromium sets the value where the finger lands, before it
        // knows that the finger scrolls, and cancels the pointer once it does.
        let before = null;
        slider.addEventListener('pointerdown', (e) => { before = e.pointerType === 'touch' ? state.values[s.key] : null; });
        slider.addEventListener('pointerup', () => { before = null; });
        slider.addEventListener('pointercancel', () => {
          if (before !== null && state.values[s.key] !== before) setValue(s.key, before);
          before = null;
        });
        inputs.append(slider);
        s.slider = slider;
      }
      const field = document.createElement('input');
      field.id = 'set-' + s.key;
      field.className = 'value';
      field.spellcheck = false;
      // A typed value counts once it is complete (Enter, or leaving the field).
      field.addEventListener('change', () => setValue(s.key, field.value));
      inputs.append(field);
      s.field = field;
    }
    row.append(inputs);
    const p = document.createElement('p');
    p.className = 'help';
    p.textContent = s.help.replace(/`/g, '');
    row.append(p);
    holder.append(row);
  }
}

// The help's pointers to other sections ("(Troubleshooting)", "(see Your own logo pack)")
// become links into the manual that comes with the site (manual.html, made from the README and
// docs/modding.md when the site is built), where it has a section of that name.
const manualSections = window.DIALGLYPHS_MANUAL_SECTIONS || {};
const sectionAnchor = (name) => name.toLowerCase().replace(/[^a-z0-9 -]/g, '').replace(/ /g, '-');

function linkHelp() {
  for (const help of document.querySelectorAll('#controls .help')) {
    const parts = help.textContent.split(/\((see )?([^()]+)\)/);
    if (parts.length < 2) continue;
    help.textContent = '';
    for (let i = 0; i < parts.length; i += 3) {
      help.append(parts[i]);
      if (i + 1 >= parts.length) break;
      const see = parts[i + 1] || '', name = parts[i + 2];
      if (!(sectionAnchor(name) in manualSections)) {
        help.append('(' + see + name + ')');
        continue;
      }
      const link = document.createElement('a');
      link.href = 'manual.html#' + sectionAnchor(name);
      link.target = '_blank';
      link.rel = 'noopener';
      link.textContent = name;
      help.append('(' + see, link, ')');
    }
  }
}

function updateControls() {
  for (const s of SETTINGS) {
    const value = state.values[s.key];
    if (s.box) s.box.checked = value !== '0';
    if (s.field && s.field.value !== value && document.activeElement !== s.field) s.field.value = value;
    if (s.slider && document.activeElement !== s.slider) s.slider.value = value;
  }
}

function showFile() {
  if (!state.fileBytes) {
    showText(settingsFileText(state.values, state.defaultText, state.defaults));
    $('file-note').textContent = 'The file that gives this picture. Put it in the loader\'s configuration folder.';
  }
}

// One start at a time: changes that come while a start is under way (a slider dragged) are
// taken together by the next one.
let restarting = null, restartAgain = false;
function scheduleRestart(reason) {
  if (state.changedAt === undefined) state.changedAt = performance.now(); // the picture's time counts from the change
  if (restarting) {
    restartAgain = true;
    return;
  }
  restarting = (async () => {
    do {
      restartAgain = false;
      await new Promise((resume) => setTimeout(resume, 0));
      await restart(reason);
    } while (restartAgain);
    restarting = null;
  })();
}

function setValue(key, value) {
  state.values[key] = value;
  state.fileBytes = null;
  updateControls();
  showFile();
  writeFragment();
  scheduleRestart('setting ' + key);
}

// A file pasted, typed, opened or dropped: its bytes as they are, read by the plug-in's reader.
function useFile(bytes, shownText) {
  state.fileBytes = bytes;
  if (shownText !== undefined) showText(shownText);
  $('file-note').textContent = 'Your file, as the plug-in reads it: the controls show what it set.';
  scheduleRestart('settings file');
}

// The settings file's box, and the text it held last that the plug-in can read: the box never
// holds bytes that are not such text.
function showText(value) {
  $('file').value = value;
  state.shownText = value;
}

// Why the plug-in could not read these bytes as its settings file ('' when it can): the core's
// rule, the one scripts/package applies, naming the file.
function settingsRefusal(name, bytes) {
  const core = game ? game.core : null;
  if (!core) return '';
  const pointer = core._malloc(Math.max(bytes.length, 1));
  core.HEAPU8.set(bytes, pointer);
  try { return withString(core, name, (namePointer) => text(core, core._studio_settings_refusal(namePointer, pointer, bytes.length))); }
  finally { core._free(pointer); }
}

// "1 picture", "11 pictures": a count with its noun agreeing.
function countWords(count, one, many) { return count + ' ' + (count === 1 ? one : many); }

function decodeForView(bytes) {
  return new TextDecoder('utf-8').decode(bytes);
}

// ---- The report -------------------------------------------------------------------------------------

// The settings and logo-pack report of this start, the preview's own: the settings file's lines
// beside the file, the logos' in the logo pack's panel.
function showReport(core) {
  const lines = text(core, core._studio_report()).split('\n').filter(Boolean);
  if (!core._studio_hooks_installed()) lines.unshift('warning: the plug-in installed no hooks, so it draws nothing (Debug=1 writes its log)');
  const settings = [], logos = [];
  for (const line of lines) (line.startsWith(FACTS.settingsFile) || !line.includes('.png') ? settings : logos).push(line);
  showSettingsReport($('report'), settings, text(core, core._studio_report_summary()), text(core, core._studio_report_fold()));
  const logoList = $('logo-messages');
  logoList.textContent = '';
  for (const line of logos.filter((line) => !/: logo: /.test(line) || state.logos !== state.placeholders)) logoList.append(reportItem(line));
}

function reportKind(line) {
  const kind = /^(?:[^:]*:)*?\s?(value|ignored|warning|logo|empty): /.exec(line);
  return kind ? kind[1] : 'warning'; // a line of no known kind is the studio's own warning
}

function reportItem(line) {
  const item = document.createElement('li');
  item.className = reportKind(line);
  item.textContent = line;
  return item;
}

// The report's summary line, then warnings and errors, open; what the plug-in read as meant
// (values, comments) folded beneath them, opened on request. The summary and the fold's line
// are the core's, counted by the report's own code. An open fold stays open across the restarts
// of a dragged slider.
function showSettingsReport(holder, lines, summaryLine, foldLine) {
  const wasOpen = holder.querySelector('details') && holder.querySelector('details').open;
  const warnings = lines.filter((line) => !['value', 'ignored'].includes(reportKind(line)));
  const values = lines.filter((line) => reportKind(line) === 'value');
  const ignored = lines.filter((line) => reportKind(line) === 'ignored');
  holder.textContent = '';
  const verdict = document.createElement('p');
  verdict.className = 'verdict';
  verdict.textContent = summaryLine;
  holder.append(verdict);
  if (warnings.length) {
    const list = document.createElement('ul');
    for (const line of warnings) list.append(reportItem(line));
    holder.append(list);
  }
  if (values.length || ignored.length) {
    const fold = document.createElement('details');
    fold.open = !!wasOpen;
    const summary = document.createElement('summary');
    summary.textContent = foldLine;
    const list = document.createElement('ul');
    for (const line of [...values, ...ignored]) list.append(reportItem(line));
    fold.append(summary, list);
    holder.append(fold);
  }
}

// ---- Logos --------------------------------------------------------------------------------------------

// A logo pack: every file goes where the plug-in looks, under its own name, so a missing,
// misnamed or broken logo leaves its slot empty as on the phone; the report says which.
async function usePack(files) {
  const logos = {};
  // A file beyond the core's one limit on logo files is not read at all; the report names it.
  for (const file of files)
    logos[file.name] = file.size > state.logoByteLimit ? {refusedSize: file.size} : new Uint8Array(await file.arrayBuffer());
  state.logos = logos;
  scheduleRestart('logo pack');
}

async function filesOfDrop(items) {
  const files = [];
  const walk = (entry) => new Promise((resolve) => {
    if (entry.isFile) entry.file((file) => { files.push(file); resolve(); }, () => resolve());
    else if (entry.isDirectory) {
      const reader = entry.createReader();
      const all = [];
      const more = () => reader.readEntries(async (batch) => {
        if (!batch.length) { for (const e of all) await walk(e); resolve(); return; }
        all.push(...batch);
        more();
      }, () => resolve());
      more();
    } else resolve();
  });
  const entries = [...items].map((item) => item.webkitGetAsEntry && item.webkitGetAsEntry()).filter(Boolean);
  for (const entry of entries) await walk(entry);
  return files;
}

// ---- Files brought to the page ---------------------------------------------------------------------

const PICTURE_NAME = /\.(png|jpe?g|gif|webp|svg|bmp|avif|heic|heif|tiff?)$/i;

// A picture by its type, its name or its first bytes (PNG, JPEG, GIF, WebP).
async function isPicture(file) {
  if (/^image\//.test(file.type) || PICTURE_NAME.test(file.name)) return true;
  const b = new Uint8Array(await file.slice(0, 12).arrayBuffer());
  const starts = (...bytes) => bytes.every((x, i) => b[i] === x);
  return starts(0x89, 0x50, 0x4e, 0x47) || starts(0xff, 0xd8, 0xff) || starts(0x47, 0x49, 0x46, 0x38) ||
         (starts(0x52, 0x49, 0x46, 0x46) && String.fromCharCode(...b.subarray(8, 12)) === 'WEBP');
}

// A file as the settings file: taken when the plug-in can read it as text; otherwise the
// settings stay as they were. Returns why it was not taken ('' when it was).
async function takeSettingsFile(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  const refusal = settingsRefusal(file.name, bytes);
  if (refusal) {
    $('file-note').textContent = refusal + '. The settings file stays as it was.';
    return refusal;
  }
  useFile(bytes, decodeForView(bytes));
  return '';
}

let packLoaded;
const packReady = new Promise((loaded) => { packLoaded = loaded; });

// Files dropped or opened: pictures go to the pack maker, one text file becomes the settings
// file; the page says what it did with each.
async function takeDropped(files, fromFolder = false) {
  const pictures = [], others = [];
  for (const file of files) ((await isPicture(file)) ? pictures : others).push(file);
  const said = [];
  if (pictures.length) {
    selectTab('pack');
    await packReady;
    window.studio.pack.add(pictures);
    said.push(`${countWords(pictures.length, 'picture went', 'pictures went')} to the logo pack`);
  }
  if (fromFolder && others.length) said.push(`${countWords(others.length, 'file', 'files')} of the folder that are no pictures left alone`);
  else if (others.length) {
    const [first, ...rest] = others;
    const refusal = await takeSettingsFile(first);
    said.push(refusal ? `${refusal}; it is not taken as the settings file, and the settings stay as they were`
                      : `${first.name} is the settings file now`);
    for (const file of rest) said.push(`${file.name} left alone: one settings file at a time`);
  }
  $('drop-note').textContent = said.join('; ') + '.';
}

function selectTab(which) {
  for (const [name, panel] of [['settings', 'settings-tab'], ['pack', 'pack']]) {
    const on = name === which;
    $('tab-' + name).setAttribute('aria-selected', String(on));
    $(panel).hidden = !on;
  }
}

// ---- Wiring -------------------------------------------------------------------------------------------

function wire() {
  if (touchOnly.matches) {
    $('drop-note').textContent = 'Your own logos from photos: tap “your logos” under the picture.';
    $('logo-drop-note').textContent = 'Choose pictures named after their stations (Head Radio.jpg, head.png…) with ' +
      '“pictures…”, or give each station its picture below, whatever its name.';
  }
  const stationSelect = $('station');
  state.stations.forEach(({label}, row) => stationSelect.add(new Option(label, String(row))));
  stationSelect.value = String(state.station);
  stationSelect.addEventListener('change', () => {
    state.station = Number(stationSelect.value);
    if (game) { game.core._studio_set_station(state.station); game.dirty = true; }
  });
  $('name-shown').addEventListener('change', (e) => {
    state.nameShown = e.target.checked;
    if (game) { game.core._studio_set_name_shown(state.nameShown ? 1 : 0); game.dirty = true; }
  });
  $('mp3').addEventListener('change', (e) => {
    state.mp3 = e.target.checked;
    if (game) { game.core._studio_set_mp3(state.mp3 ? 1 : 0); game.dirty = true; }
  });
  $('own-button').addEventListener('click', () => {
    if (!game) return;
    game.core._studio_set_own_button(1);
    state.pressOwnButton = true;
    game.dirty = true;
  });
  $('pause').addEventListener('click', () => {
    state.paused = !state.paused;
    $('pause').textContent = state.paused ? 'run' : 'pause';
    showStatus();
  });
  $('step').addEventListener('click', () => {
    if (!game) return;
    state.paused = true;
    $('pause').textContent = 'run';
    game.time += FRAME_MS;
    game.dirty = true;
  });
  $('replay').addEventListener('click', () => {
    state.station = 0;
    state.nameShown = false;
    state.mp3 = false;
    $('name-shown').checked = false;
    $('mp3').checked = false;
    $('station').value = '0';
    state.replayStory = true;
    scheduleRestart('story');
  });

  const preset = $('preset'), size = $('screen-size');
  const setScreen = (value) => {
    const screen = parseScreen(value);
    size.classList.toggle('bad', !screen);
    size.setAttribute('aria-invalid', screen ? 'false' : 'true');
    $('screen-note').textContent = screen ? '' : `The screen size “${value}” is not one the game can have: write it as ` +
      `width x height, each ${FACTS.screen.low} to ${FACTS.screen.high}, for example 1920x1080. The picture keeps ` +
      state.width + 'x' + state.height + '.';
    if (!screen) return;
    state.width = screen.width;
    state.height = screen.height;
    writeFragment();
    scheduleRestart('screen');
  };
  preset.addEventListener('change', () => {
    if (preset.value === 'custom') { size.focus(); return; }
    size.value = preset.value;
    setScreen(preset.value);
  });
  size.addEventListener('change', () => {
    preset.value = [...preset.options].some((o) => o.value === size.value) ? size.value : 'custom';
    setScreen(size.value);
  });

  const file = $('file');
  let typing = null;
  file.addEventListener('input', () => {
    const refusal = settingsRefusal('the pasted text', new TextEncoder().encode(file.value));
    if (refusal) {
      const at = file.selectionStart;
      file.value = state.shownText;
      file.setSelectionRange(at, at);
      $('file-note').textContent = refusal + '. The settings file stays as it was.';
      return;
    }
    state.shownText = file.value;
    clearTimeout(typing);
    typing = setTimeout(() => useFile(new TextEncoder().encode(file.value)), 120);
  });
  $('open-settings').addEventListener('change', async (e) => {
    const chosen = e.target.files[0];
    e.target.value = '';
    if (chosen) takeDropped([chosen]);
  });
  $('copy').addEventListener('click', () => {
    const value = file.value;
    if (navigator.clipboard) navigator.clipboard.writeText(value).catch(() => { file.select(); document.execCommand('copy'); });
    else { file.select(); document.execCommand('copy'); }
  });
  $('download').addEventListener('click', () => {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([currentFileBytes()], {type: 'text/plain'}));
    link.download = FACTS.settingsFile;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  });
  $('reset').addEventListener('click', () => {
    state.values = {...state.defaults};
    state.fileBytes = null;
    updateControls();
    showFile();
    writeFragment();
    scheduleRestart('defaults');
  });

  const takePack = (e) => { usePack([...e.target.files]); e.target.value = ''; $('drop-note').textContent = ''; };
  $('open-logos').addEventListener('change', takePack);
  $('open-logo-folder').addEventListener('change', takePack);
  $('placeholders').addEventListener('click', () => {
    state.logos = state.placeholders;
    scheduleRestart('placeholder logos');
  });
  // A drop anywhere, on the logo area and the settings file's box too: pictures (a folder's
  // included) go to the pack maker, a text file becomes the settings file.
  const drop = $('logo-drop');
  drop.addEventListener('dragover', () => drop.classList.add('over'));
  drop.addEventListener('dragleave', () => drop.classList.remove('over'));
  document.addEventListener('dragover', (e) => e.preventDefault());
  document.addEventListener('drop', async (e) => {
    if (![...e.dataTransfer.types].includes('Files')) return; // text dragged within the page
    e.preventDefault();
    drop.classList.remove('over');
    const items = e.dataTransfer.items ? [...e.dataTransfer.items] : [];
    const folder = items.some((item) => item.webkitGetAsEntry && item.webkitGetAsEntry() && item.webkitGetAsEntry().isDirectory);
    const files = folder ? await filesOfDrop(items) : [...e.dataTransfer.files];
    if (files.length) takeDropped(files, folder);
  });
  for (const which of ['settings', 'pack']) {
    $('tab-' + which).addEventListener('click', () => selectTab(which));
    $('tab-' + which).addEventListener('keydown', (e) => {
      if (e.key !== 'ArrowLeft' && e.key !== 'ArrowRight') return;
      const other = which === 'settings' ? 'pack' : 'settings';
      selectTab(other);
      $('tab-' + other).focus();
    });
  }
  $('to-pack').addEventListener('click', () => {
    selectTab('pack');
    // Beneath the picture, which a narrow screen keeps pinned at the top.
    const tabs = document.querySelector('.tabs');
    const pinned = narrow.matches ? $('picture').offsetHeight : 0;
    window.scrollTo({top: tabs.getBoundingClientRect().top + window.scrollY - pinned});
  });
  $('zoom').addEventListener('click', () => {
    state.zoomed = !state.zoomed;
    $('zoom').setAttribute('aria-pressed', String(state.zoomed));
    $('zoom').textContent = state.zoomed ? 'whole screen' : 'zoom to the strip';
    fitCanvas();
  });
  window.addEventListener('resize', fitCanvas);
}

// ---- Start-up -------------------------------------------------------------------------------------------

// The stations as the plug-in's table lists them, and the placeholder logo of each.
async function loadPlaceholders(core) {
  state.logoByteLimit = core._studio_logo_byte_limit();
  for (let row = 0; row < core._studio_station_count(); row++)
    state.stations.push({stem: text(core, core._studio_station_stem(row)), label: text(core, core._studio_station_label(row))});
  await Promise.all(state.stations.map(async ({stem}) => {
    const response = await fetch('logos/' + stem + '.png');
    if (response.ok) state.placeholders[stem + '.png'] = new Uint8Array(await response.arrayBuffer());
  }));
  state.logos = state.placeholders;
}

// The defaults and the settings' table, from an instance that has not started: the plug-in's
// default file, and each setting's default as that file writes it.
async function loadDefaults(core) {
  takeSettingsTable(core);
  state.defaultText = text(core, core._studio_default_text());
  for (const s of SETTINGS) state.defaults[s.key] = s.default;
}

async function still(msText) {
  document.body.classList.add('still');
  layers.enabled = false;
  if (!/^\d{1,7}$/.test(msText)) throw new Error('still=' + msText + ' is not a game time in whole milliseconds');
  const ms = Number(msText);
  const pairs = readFragment(location.hash);
  const screenPair = pairs.find(([key]) => key === 'screen');
  const screen = screenPair ? parseScreen(screenPair[1]) : {width: 1920, height: 1080};
  if (!screen) throw new Error('screen=' + screenPair[1] + ' is not WxH');
  state.width = screen.width;
  state.height = screen.height;
  const lines = pairs.filter(([key]) => key !== 'screen').map(([key, value]) => key + '=' + value + '\n').join('');
  const core = await startCore(new TextEncoder().encode(lines), state.logos);
  await startGame(core, state.width, state.height, 0, false, false);
  resizeCanvas();
  core._studio_still(ms);
  display(core, state.width, state.height);
  canvas.dataset.frame = String(ms);
  $('status').textContent = `the preview's story at ${ms} ms`;
}

// The steps to the first frame are marked (performance.mark), for the measurements.
async function main() {
  await compileCore();
  // An instance not started yet gives the facts, the stations, the defaults, and then the first start.
  const spare = await newCore();
  takeFacts(spare);
  const linked = linkedScreen();
  await loadPlaceholders(spare);
  performance.mark('studio: module and logos');
  if (stillMs !== null) return still(stillMs);
  loadDefaults(spare);
  state.values = {...state.defaults};
  state.width = linked.width;
  state.height = linked.height;
  for (const [key, value] of readFragment(location.hash)) {
    if (key === 'screen') continue;
    const s = SETTINGS.find((x) => x.key.toLowerCase() === key.toLowerCase());
    if (s) state.values[s.key] = value;
  }
  performance.mark('studio: defaults');
  // The game first, its first frame drawn at once and shown; the page's controls, which it does
  // not need, are built after that paint (and laid out with it then).
  await restart('start', spare);
  performance.mark('studio: game started');
  frameAt(performance.now());
  requestAnimationFrame(tick);
  await new Promise((shown) => {
    requestAnimationFrame(() => setTimeout(shown, 0));
    setTimeout(shown, 500); // a page opened in a hidden tab paints nothing
  });
  const sizeText = state.width + 'x' + state.height;
  $('screen-size').value = sizeText;
  $('screen-size').setAttribute('aria-label', `screen width x height, ${FACTS.screen.low} to ${FACTS.screen.high} each`);
  $('preset').value = [...$('preset').options].some((o) => o.value === sizeText) ? sizeText : 'custom';
  buildControls();
  linkHelp();
  updateControls();
  showFile();
  wire();
  writeFragment();
  if (game) showReport(game.core);
  performance.mark('studio: page built');
  // The logo-pack maker and its zip writer are wanted only when a modder uses them.
  for (const script of ['fflate.js', 'pack.js']) await loadScript(script);
  packLoaded();
}

function loadScript(src) {
  return new Promise((loaded, failed) => {
    const element = document.createElement('script');
    element.src = src;
    element.onload = loaded;
    element.onerror = () => failed(new Error(src + ' did not load'));
    document.body.append(element);
  });
}

// What the tests and the measurements read.
window.studio = {
  ready: main().catch((error) => { console.error(error); $('status').textContent = 'failed: ' + error.message; throw error; }),
  state,
  timing,
  get game() { return game; },
  settingsFile: () => new TextDecoder().decode(currentFileBytes()),
  backdrop: currentBackdrop,
};
