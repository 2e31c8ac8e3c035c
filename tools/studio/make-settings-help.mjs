// Writes settings-help.js for the page: each setting's default and short help, taken from the
// settings table of docs/modding.md (| `Key` | `default` | what it does |), so the two never differ.
// usage: node make-settings-help.mjs docs/modding.md OUT.js
import {readFileSync, writeFileSync} from 'node:fs';

const [tablePath, outPath] = process.argv.slice(2);
const help = {};
for (const line of readFileSync(tablePath, 'utf8').split('\n')) {
  const cells = line.split('|').slice(1, -1).map((cell) => cell.trim());
  if (cells.length !== 3) continue;
  const key = /^`([A-Za-z]+)`$/.exec(cells[0]);
  const value = /^`([^`]*)`$/.exec(cells[1]);
  if (!key || !value || key[1] in help) continue;
  help[key[1]] = {default: value[1], text: cells[2].replace(/`/g, '')};
}
if (Object.keys(help).length < 15) {
  console.error(`${tablePath}: found ${Object.keys(help).length} settings in the table, expected 15`);
  process.exit(1);
}
writeFileSync(outPath, '// Made from the settings table of docs/modding.md by make-settings-help.mjs.\n' +
  'window.DIALGLYPHS_SETTINGS_HELP = ' + JSON.stringify(help, null, 1) + ';\n');
