// The picture on the page. Every frame the core draws is put into canvas#screen, whose pixels
// are the frame's at every moment (what the tests and the still contract read). Chromium drawing
// without a GPU, as on the slowed phone measured, copies every canvas in view whole each time
// the page shows a new frame, changed or not: at a 1920x1080 game screen that copy is 4.5 ms of
// the slowed phone's 16.7. So while the game plays, canvas#screen lies transparent, still taking
// the taps and the keys, over layers that show the same pixels and cost less: a copy of the
// whole frame as an ImageBitmap (which Chromium does not copy again), and over it a small canvas
// for each band of rows where frames change (the strip's; the game's text).
//
// A frame that changes pixels outside the bands shows canvas#screen itself again, and new
// layers are made from it: bands around what changed, and the frame's copy, which comes a frame
// or two later (createImageBitmap). Until then canvas#screen shows the picture.
'use strict';

const BAND_MARGIN = 8;          // rows of unchanged picture kept around what changed
// A band starts and ends on a multiple of this many rows: a picture shown smaller than half its
// size is drawn from halved copies of it (mipmaps), whose pixels join 2x2, 4x4, ... of its own,
// and a band's copies join the same rows as canvas#screen's only so.
const BAND_ROWS = 16;
const BAND_MAX_SHARE = 0.5;     // bands taking more of the rows than this are not worth it
const BAND_MAX_COUNT = 4;

const layers = {
  enabled: true,     // off for a still, which canvas#screen shows alone
  live: false,       // the layers show the picture; canvas#screen is transparent over them
  generation: 0,     // of the layers being made; a change outside their bands makes them stale
  making: null,      // {bands: [{top, bottom}, ...]} while the frame's copy is made
  bands: [],         // live: {top, bottom, canvas, context}
  spare: [],         // band canvases not in use
  core: null, width: 0, height: 0,
};

const screenCanvas = () => document.getElementById('screen');
let screenContext2d = null;
const screenContext = () => screenContext2d || (screenContext2d = screenCanvas().getContext('2d'));

// The frame's pixels in the core's memory. Made anew only when they move (a new instance, its
// memory grown, a new screen): making one each frame cost the slowed phone a quarter of a
// millisecond.
let framePixels = null;
function frameImage(core, width, height) {
  const pointer = core._studio_pixels(), data = framePixels && framePixels.data;
  if (!data || data.buffer !== core.HEAPU8.buffer || data.byteOffset !== pointer || framePixels.width !== width ||
      framePixels.height !== height)
    framePixels = new ImageData(new Uint8ClampedArray(core.HEAPU8.buffer, pointer, width * height * 4), width, height);
  return framePixels;
}

// The frame the core drew, onto canvas#screen (of its size) and the layers: only the boxes it
// changed (none when the frame drew what the one before did), so a frame at rest costs nothing
// to show.
function display(core, width, height) {
  const count = core._studio_changed_count();
  if (!count) return;
  const image = frameImage(core, width, height);
  const boxes = new Int32Array(core.HEAPU8.buffer, core._studio_changed_boxes(), count * 4);
  const context = screenContext();
  layers.core = core;
  layers.width = width;
  layers.height = height;
  const changed = [];
  for (let i = 0; i < count * 4; i += 4)
    changed.push({x: boxes[i], y: boxes[i + 1], w: boxes[i + 2] - boxes[i], h: boxes[i + 3] - boxes[i + 1]});
  const bandOf = (box, bands) => bands.find((band) => box.y >= band.top && box.y + box.h <= band.bottom);
  for (const box of changed) context.putImageData(image, 0, 0, box.x, box.y, box.w, box.h);
  if (!layers.enabled) return;
  if (layers.live && changed.every((box) => bandOf(box, layers.bands))) {
    // Each box into its band as well. (A drawImage between the band and canvas#screen costs
    // more than the second putImageData: the browser blends each pixel, at the frame's end. An
    // opaque band would make it a copy, but is scaled differently.)
    for (const box of changed) {
      const band = bandOf(box, layers.bands);
      band.context.putImageData(image, 0, -band.top, box.x, box.y, box.w, box.h);
    }
    return;
  }
  // The copy being made stays good while the frames change only rows of its bands, which are
  // filled from the frame when it comes.
  if (layers.making && changed.every((box) => bandOf(box, layers.making.bands))) return;
  // A frame drawn whole (a new start, a new screen) says nothing of where the next will change.
  if (changed.some((box) => box.h > height * BAND_MAX_SHARE)) return makeLayers([]);
  const earlier = layers.making ? layers.making.bands : layers.bands;
  makeLayers(bandsAround(earlier, changed, height));
}

// The bands so far and the changed boxes' rows with a margin, joined where they meet: the new
// bands; null where they would not pay.
function bandsAround(bands, changed, height) {
  const padded = changed.map((box) => ({top: Math.max(0, Math.floor((box.y - BAND_MARGIN) / BAND_ROWS) * BAND_ROWS),
                                        bottom: Math.min(height, Math.ceil((box.y + box.h + BAND_MARGIN) / BAND_ROWS) * BAND_ROWS)}))
    .concat(bands.map(({top, bottom}) => ({top, bottom})))
    .sort((a, b) => a.top - b.top);
  const joined = [];
  for (const band of padded) {
    const last = joined[joined.length - 1];
    if (last && band.top <= last.bottom) last.bottom = Math.max(last.bottom, band.bottom);
    else joined.push(band);
  }
  const rowCount = joined.reduce((sum, band) => sum + band.bottom - band.top, 0);
  return joined.length <= BAND_MAX_COUNT && rowCount <= height * BAND_MAX_SHARE ? joined : null;
}

// canvas#screen shows the picture again; the layers, made or being made, are dropped.
function showWhole() {
  layers.live = false;
  layers.making = null;
  layers.generation++;
  document.getElementById('stage').classList.remove('layered');
}

function makeLayers(bands) {
  showWhole();
  if (!bands || typeof createImageBitmap !== 'function') return;
  const generation = layers.generation;
  layers.making = {bands};
  createImageBitmap(screenCanvas()).then((copy) => {
    if (generation !== layers.generation) {
      copy.close();
      return;
    }
    showLayers(copy, bands);
  }, () => { if (generation === layers.generation) layers.making = null; });
}

function showLayers(copy, bands) {
  const {core, width, height} = layers;
  document.getElementById('backdrop-layer').getContext('bitmaprenderer').transferFromImageBitmap(copy);
  const stage = document.getElementById('stage');
  for (const band of layers.bands) {
    band.canvas.remove();
    layers.spare.push(band.canvas);
  }
  layers.bands = [];
  const image = frameImage(core, width, height);
  for (const {top, bottom} of bands) {
    let canvas = layers.spare.pop();
    if (!canvas) {
      canvas = Object.assign(document.createElement('canvas'), {className: 'layer'});
      canvas.setAttribute('aria-hidden', 'true');
    }
    canvas.width = width;
    canvas.height = bottom - top;
    canvas.style.top = top + 'px';
    canvas.style.height = (bottom - top) + 'px';
    const context = canvas.getContext('2d');
    context.putImageData(image, 0, -top, 0, top, width, bottom - top);
    stage.insertBefore(canvas, screenCanvas());
    layers.bands.push({top, bottom, canvas, context});
  }
  layers.making = null;
  layers.live = true;
  stage.classList.add('layered');
}
