// serve.mjs -- a small web server for the built page: the files directly in one folder, on
// 127.0.0.1 only, GET and HEAD, compressed once a file version. `node serve.mjs FOLDER [PORT]`
// serves until stopped and prints its address; the browser tests import serve() and read the
// requests it saw.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { basename, join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json; charset=utf-8',
};

function typeOf(name) {
  const dot = name.lastIndexOf('.');
  return TYPES[dot < 0 ? '' : name.slice(dot)] || 'application/octet-stream';
}

// A file's compressed body, kept while the file stays as it was (same size, same time).
function compressor() {
  const kept = new Map();
  return (path, info, body) => {
    const known = kept.get(path);
    if (known && known.size === info.size && known.mtimeMs === info.mtimeMs)
      return known.body;
    const packed = gzipSync(body);
    kept.set(path, { size: info.size, mtimeMs: info.mtimeMs, body: packed });
    return packed;
  };
}

// Starts serving folder; resolves to { url, requests, close() } once it listens. Only plain file
// names are served (no sub-folders, nothing hidden), compressed when the browser takes gzip; a
// query (the page's build) does not change the file. requests holds "METHOD /address" lines.
export function serve(folder, port = 0) {
  const root = resolve(folder);
  const requests = [];
  const gzipOf = compressor();
  const server = createServer(async (request, response) => {
    requests.push(request.method === 'GET' ? request.url : `${request.method} ${request.url}`);
    const path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    const name = path === '/' ? 'index.html' : path.slice(1);
    if (!['GET', 'HEAD'].includes(request.method)) {
      response.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    if (name !== basename(name) || name.startsWith('.')) {
      response.writeHead(404).end();
      return;
    }
    const file = join(root, name);
    let body, info;
    try {
      info = await stat(file);
      if (!info.isFile())
        throw new Error('not a file');
      body = await readFile(file);
    } catch {
      response.writeHead(404).end();
      return;
    }
    const headers = { 'Content-Type': typeOf(name), 'Cache-Control': 'no-cache', Vary: 'Accept-Encoding' };
    if (/\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
      body = gzipOf(file, info, body);
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = body.length;
    response.writeHead(200, headers);
    response.end(request.method === 'HEAD' ? undefined : body);
  });
  return new Promise((resolveStart, rejectStart) => {
    server.on('error', rejectStart);
    server.listen(port, '127.0.0.1', () => {
      resolveStart({
        url: `http://127.0.0.1:${server.address().port}/`,
        requests,
        close: () => new Promise((done) => server.close(done)),
      });
    });
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [folder, port] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node serve.mjs FOLDER [PORT]');
    process.exit(2);
  }
  const { url } = await serve(folder, Number(port || 8000));
  console.log(`Tavrin is served at ${url} (Ctrl+C stops the server)`);
}
