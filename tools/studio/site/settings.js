// The settings as the page holds them (value texts, as the file writes them), the settings file
// made from them, and the link that holds them: #Key=value&...&screen=WxH.
'use strict';

// The settings, in the order of the default file, then the two it does not hold. `index` is the
// core's studio_setting() index; ranges are the sliders', any value can be typed.
const SETTINGS = [
  {key: 'Size', kind: 'float', min: 0, max: 0.5, step: 0.005},
  {key: 'Y', kind: 'float', min: 0, max: 0.5, step: 0.001},
  {key: 'Time', kind: 'int', min: 0, max: 10000, step: 50},
  {key: 'FadeIn', kind: 'int', min: 0, max: 2000, step: 10},
  {key: 'FadeOut', kind: 'int', min: 0, max: 3000, step: 10},
  {key: 'Side', kind: 'int', min: 0, max: 6, step: 1},
  {key: 'SideScale', kind: 'float', min: 0, max: 1.5, step: 0.01},
  {key: 'SideAlpha', kind: 'int', min: 0, max: 255, step: 1},
  {key: 'Gap', kind: 'float', min: 0, max: 0.5, step: 0.005},
  {key: 'Slide', kind: 'int', min: 0, max: 2000, step: 10},
  {key: 'Touch', kind: 'bool'},
  {key: 'GameRadio', kind: 'bool'},
  {key: 'HideText', kind: 'bool'},
  {key: 'Folder', kind: 'text'},
  {key: 'Debug', kind: 'bool'},
];
SETTINGS.forEach((s, i) => { s.index = i; });

// A float written in the shortest form the plug-in's own reader takes back to the same number.
function floatText(core, value) {
  const target = Math.fround(value);
  const reads = (t) => withString(core, t, (p) => core._studio_read_number(p)) === target;
  for (let digits = 1; digits <= 9; digits++) {
    const base = Number(target.toPrecision(digits));
    const decimals = Math.max(0, digits - 1 - Math.floor(Math.log10(Math.abs(base) || 1)));
    for (const nudge of [0, 1, -1, 2, -2]) {
      const candidate = (base + nudge * Math.pow(10, -decimals)).toFixed(Math.min(decimals, 20));
      if (reads(candidate)) return candidate.includes('.') ? candidate.replace(/0+$/, '').replace(/\.$/, '') : candidate;
    }
  }
  return target.toFixed(9);
}

// The settings as the plug-in of a started core holds them (its defaults before the start), as
// value texts.
function readBack(core) {
  const values = {};
  for (const s of SETTINGS) {
    if (s.kind === 'text') values[s.key] = text(core, core._studio_folder());
    else if (s.kind === 'float') values[s.key] = floatText(core, core._studio_setting(s.index));
    else values[s.key] = String(core._studio_setting(s.index));
  }
  return values;
}

// The settings file that gives these values, in the default file's form: its lines with the
// values put in, then the settings it does not hold when they differ from the defaults.
function settingsFileText(values, defaultText, defaults) {
  const seen = new Set();
  let file = defaultText.replace(/^([A-Za-z]+)=[^\n]*$/gm, (line, key) => {
    if (!(key in values)) return line;
    seen.add(key);
    return key + '=' + values[key];
  });
  for (const s of SETTINGS) {
    if (seen.has(s.key) || values[s.key] === defaults[s.key]) continue;
    const why = s.key === 'Folder' ? '; Logo folder under texdb' : s.key === 'Debug' ? '; Write Dialglyphs.log (1 = on)' : '';
    file += '\n' + (why ? why + '\n' : '') + s.key + '=' + values[s.key] + '\n';
  }
  return file;
}

// The link's pairs, decoded, in their order.
function readFragment(hash) {
  const pairs = [];
  const fragment = hash.replace(/^#/, '');
  for (const part of fragment ? fragment.split('&') : []) {
    const equals = part.indexOf('=');
    if (equals < 0) continue;
    pairs.push([decodeURIComponent(part.slice(0, equals)), decodeURIComponent(part.slice(equals + 1))]);
  }
  return pairs;
}

function fragmentOf(values, width, height) {
  const parts = SETTINGS.map((s) => encodeURIComponent(s.key) + '=' + encodeURIComponent(values[s.key]));
  parts.push('screen=' + width + 'x' + height);
  return '#' + parts.join('&');
}

// "WxH", each 64 to 8192 as the preview takes it; null otherwise.
function parseScreen(textValue) {
  const match = /^(\d+)x(\d+)$/.exec(String(textValue).trim());
  if (!match) return null;
  const width = Number(match[1]), height = Number(match[2]);
  if (width < 64 || height < 64 || width > 8192 || height > 8192) return null;
  return {width, height};
}
