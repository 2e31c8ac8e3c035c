// Checks the links between the project's documents: every relative link of README.md and
// docs/*.md names a file of the repository, and every #anchor a heading of the file it points
// into (as GitHub makes anchors from headings). Links to other sites and the repository's own
// pages on its host (../../releases) are left alone. Prints each broken link as
// FILE:LINE: LINK: WHAT, and exits 1 when there is one.
// usage: node scripts/check-doc-links.mjs   (from anywhere; paths are taken from the repository)
import {existsSync, readFileSync, readdirSync, statSync} from 'node:fs';
import {dirname, join, normalize, relative} from 'node:path';
import {fileURLToPath} from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const documents = ['README.md', ...readdirSync(join(root, 'docs')).filter((f) => f.endsWith('.md')).map((f) => 'docs/' + f)];

// GitHub's anchors: lower case, punctuation other than '-' and '_' dropped, spaces to '-';
// a heading met again gets -1, -2, ...
function anchorsOf(file) {
  const seen = new Map();
  const anchors = new Set();
  let fenced = false;
  for (const line of readFileSync(join(root, file), 'utf8').split('\n')) {
    if (line.startsWith('```')) fenced = !fenced;
    const heading = !fenced && /^#{1,6} +(.*?) *#* *$/.exec(line);
    if (!heading) continue;
    const base = heading[1].toLowerCase().replace(/[^\p{L}\p{N}\- _]/gu, '').replace(/ /g, '-');
    const count = seen.get(base) || 0;
    seen.set(base, count + 1);
    anchors.add(count ? `${base}-${count}` : base);
  }
  return anchors;
}

let broken = 0;
for (const file of documents) {
  readFileSync(join(root, file), 'utf8').split('\n').forEach((line, index) => {
    for (const [, link] of line.matchAll(/\]\(([^)\s]+)(?: "[^"]*")?\)/g)) {
      if (/^[a-z]+:/.test(link) || link.startsWith('../../')) continue;
      const [path, anchor] = link.split('#');
      const target = path ? normalize(join(dirname(file), path)) : file;
      let problem = '';
      if (relative(root, join(root, target)).startsWith('..')) problem = 'points outside the repository';
      else if (!existsSync(join(root, target))) problem = `no file ${target}`;
      else if (anchor !== undefined && !(statSync(join(root, target)).isFile() && anchorsOf(target).has(anchor)))
        problem = `no heading in ${target} makes the anchor #${anchor}`;
      if (problem) {
        console.error(`${file}:${index + 1}: ${link}: ${problem}`);
        broken++;
      }
    }
  });
}
if (broken) {
  console.error(`check-doc-links: ${broken} broken link(s); mend the link or the heading it names`);
  process.exit(1);
}
console.log(`check-doc-links: every link of ${documents.length} documents resolves`);
