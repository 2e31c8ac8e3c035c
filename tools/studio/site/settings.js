// The settings as the page holds them (value texts, as the file writes them), the settings file
// made from them, and the link that holds them: #Key=value&...&screen=WxH.
'use strict';

// The plug-in's settings table, taken from the core (studio_settings_table): in the order of
// the default file, then the two it does not hold. Each row: key, kind ('float', 'int', 'bool',
// 'text'), default (as the default file writes it), low, high and step (a slider's range; any
// value can be typed), help; index is the row, as the core numbers the settings.
const SETTINGS = [];

function takeSettingsTable(core) {
  SETTINGS.length = 0;
  JSON.parse(text(core, core._studio_settings_table())).forEach((s, i) => SETTINGS.push({...s, index: i}));
}

// The settings as the plug-in of a started core holds them (its defaults before the start), as
// value texts: each number in the shortest form that the plug-in's reader takes back to it.
function readBack(core) {
  const values = {};
  for (const s of SETTINGS) values[s.key] = text(core, core._studio_setting_text(s.index));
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
    file += '\n; ' + s.key + ': ' + s.help.replace(/`/g, '') + '\n' + s.key + '=' + values[s.key] + '\n';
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

// The screen of the link (its last valid screen=WxH), or the default one, 1920x1080.
function linkedScreen() {
  let screen = {width: 1920, height: 1080};
  for (const [key, value] of readFragment(location.hash)) if (key === 'screen') screen = parseScreen(value) || screen;
  return screen;
}

// "WxH", each within the range the preview takes (FACTS.screen); null otherwise. Before the
// core has told the range (the first start's backdrop, asked of a worker as the page loads) any
// size: the worker's core holds it to the range itself.
function parseScreen(textValue) {
  const match = /^(\d+)x(\d+)$/.exec(String(textValue).trim());
  if (!match) return null;
  const width = Number(match[1]), height = Number(match[2]);
  const {low, high} = FACTS ? FACTS.screen : {low: 1, high: Infinity};
  if (width < low || height < low || width > high || height > high) return null;
  return {width, height};
}
