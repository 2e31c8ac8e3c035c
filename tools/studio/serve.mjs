// A static file server for the studio's site, on 127.0.0.1 only, for scripts/studio and the
// browser tests. Any static server does as well: every address in the site is relative.
// usage: node serve.mjs DIR [PORT]     (PORT 0: any free port; the address is printed)
import {createServer} from 'node:http';
import {readFile, stat} from 'node:fs/promises';
import {extname, join, normalize, resolve, sep} from 'node:path';
import {fileURLToPath} from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm', '.png': 'image/png', '.json': 'application/json',
  '.ini': 'text/plain; charset=utf-8', '.txt': 'text/plain; charset=utf-8',
};

export function serve(directory, port = 0, host = '127.0.0.1') {
  const root = resolve(directory);
  const server = createServer(async (request, response) => {
    try {
      const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
      let file = normalize(join(root, path));
      if (file !== root && !file.startsWith(root + sep)) throw new Error('outside');
      if ((await stat(file)).isDirectory()) file = join(file, 'index.html');
      const body = await readFile(file);
      response.writeHead(200, {'Content-Type': TYPES[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache'});
      response.end(body);
    } catch (error) {
      response.writeHead(404, {'Content-Type': 'text/plain'});
      response.end('not found\n');
    }
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => done(server));
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [directory, port = '8080'] = process.argv.slice(2);
  try {
    const server = await serve(directory, Number(port));
    console.log(`the studio: http://127.0.0.1:${server.address().port}/   (Ctrl-C stops it)`);
  } catch (error) {
    // Most often a studio started before still runs: say so in words, not a stack trace.
    if (error.code === 'EADDRINUSE')
      console.error(`studio: port ${port} on 127.0.0.1 is taken, perhaps by a studio started before ` +
                    `(it may still be open on http://127.0.0.1:${port}/). Stop that one, or choose another port: ` +
                    'bash scripts/studio --port N');
    else if (error.code === 'EACCES')
      console.error(`studio: port ${port} may not be used by this user; choose one from 1024 on: bash scripts/studio --port N`);
    else console.error(`studio: cannot serve on 127.0.0.1:${port}: ${error.message}`);
    process.exit(1);
  }
}
