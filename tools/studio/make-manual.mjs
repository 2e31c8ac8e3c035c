// Writes manual.html for the site: the README and docs/modding.md as one page, so that the
// page's help can link to a section ("see Troubleshooting") that is there offline, wherever the
// site is served. Links between the two files become links within the page, links to the other
// documents their text; pictures are shown from beside the page. Beside it, SECTIONS.js tells the page which section
// names the manual has (window.DIALGLYPHS_MANUAL_SECTIONS: anchor -> heading).
// usage: node make-manual.mjs README.md docs/modding.md OUT.html SECTIONS.js   (NODE_PATH=/usr/share/nodejs)
import {readFileSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';

const require = createRequire(import.meta.url);
const {marked} = require('marked'); // Debian's node-marked

const [readmePath, moddingPath, outPath, sectionsPath] = process.argv.slice(2);
if (!sectionsPath) {
  console.error('usage: node make-manual.mjs README.md docs/modding.md OUT.html SECTIONS.js');
  process.exit(2);
}
const within = /^(?:\.\.\/)?(?:README\.md|(?:docs\/)?modding\.md)?(#[^)\s]*)$/;
const renderer = new marked.Renderer();
const plainLink = renderer.link.bind(renderer);
renderer.link = (href, title, text) => {
  const match = within.exec(href || '');
  if (match) return plainLink(match[1], title, text);
  if (/^https?:/.test(href || '')) return plainLink(href, title, text);
  return text;
};
// The documents' pictures (docs/*.png, *.gif) are in manual-pictures/ beside the page (scripts/studio
// copies them there), in markdown and in the documents' own <img> tags alike.
const PICTURES = 'manual-pictures/';
const picture = (href) => PICTURES + String(href || '').replace(/^.*\//, '');
// marked hands the alternative text and the title over escaped, as its own renderer writes them.
renderer.image = (href, title, text) => `<img src="${picture(href)}" alt="${text}"${title ? ` title="${title}"` : ''}>`;
const plainHtml = renderer.html.bind(renderer);
renderer.html = (html, ...rest) =>
  plainHtml(String(html).replace(/(<img\b[^>]*\bsrc=")(?![a-z]+:)([^"]*)"/gi, (all, start, href) => `${start}${picture(href)}"`), ...rest);
const sections = {};
const plainHeading = renderer.heading.bind(renderer);
renderer.heading = (text, level, raw, slugger) => {
  const html = plainHeading(text, level, raw, slugger);
  const id = /id="([^"]*)"/.exec(html);
  if (id) sections[id[1]] = raw;
  return html;
};
marked.use({renderer, headerIds: true, mangle: false});

const slugger = new marked.Slugger();
const body = [readmePath, moddingPath].map((path) => marked.parse(readFileSync(path, 'utf8'), {slugger})).join('\n<hr>\n');
writeFileSync(outPath, `<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Dialglyphs: the manual</title>
<link rel="icon" href="data:,">
<style>
body { margin: 0 auto; max-width: 60em; padding: 0 1em 3em; background: #14161c; color: #e4e6ec; font: 15px/1.5 system-ui, sans-serif; }
a { color: #8cc4ff; } code { color: #f0c27a; } pre { overflow-x: auto; background: #1d2029; padding: 0.6em; }
img { max-width: 100%; height: auto; }
table { border-collapse: collapse; display: block; overflow-x: auto; } td, th { border: 1px solid #3a4052; padding: 0.3em 0.5em; vertical-align: top; }
</style>
</head>
<body>
<main>
${body}
</main>
</body>
</html>
`);
writeFileSync(sectionsPath, '// The manual\'s sections (anchor: heading), made by make-manual.mjs.\n' +
  'window.DIALGLYPHS_MANUAL_SECTIONS = ' + JSON.stringify(sections, null, 1) + ';\n');
