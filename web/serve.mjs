// serve.mjs -- a small web server for the built page: the files directly in one folder, on
// 127.0.0.1 only. `node serve.mjs FOLDER [PORT]` serves until stopped and prints its address;
// the browser tests import serve() and read the requests it saw.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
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
};

function typeOf(name) {
  const dot = name.lastIndexOf('.');
  return TYPES[dot < 0 ? '' : name.slice(dot)] || 'application/octet-stream';
}

// Starts serving folder; resolves to { url, requests, close() } once it listens. Only plain file
// names are served (no sub-folders, nothing hidden), compressed when the browser takes gzip.
export function serve(folder, port = 0) {
  const root = resolve(folder);
  const requests = [];
  const server = createServer(async (request, response) => {
    requests.push(request.url);
    const path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    const name = path === '/' ? 'index.html' : path.slice(1);
    if (request.method !== 'GET' || name !== basename(name) || name.startsWith('.')) {
      response.writeHead(404).end();
      return;
    }
    let body;
    try {
      body = await readFile(join(root, name));
    } catch {
      response.writeHead(404).end();
      return;
    }
    const headers = { 'Content-Type': typeOf(name), 'Cache-Control': 'no-cache' };
    if (/\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
      body = gzipSync(body);
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = body.length;
    response.writeHead(200, headers).end(body);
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
