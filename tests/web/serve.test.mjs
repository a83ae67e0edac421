// serve.test.mjs -- the page's web server (web/serve.mjs) over real HTTP: GET and HEAD agree, a
// compressed file is the file, a changed file is served as it is now, nothing outside the folder.
import assert from 'node:assert/strict';
import { request } from 'node:http';
import { mkdtempSync, rmSync, utimesSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { gunzipSync } from 'node:zlib';

import { serve } from '../../web/serve.mjs';

let folder;
let server;

before(async () => {
  folder = mkdtempSync(join(tmpdir(), 'tavrin-serve-'));
  writeFileSync(join(folder, 'index.html'), '<!doctype html><title>t</title>\n');
  writeFileSync(join(folder, 'tavrin.wasm'), Buffer.alloc(4096, 7));
  server = await serve(folder);
});

after(async () => {
  await server?.close();
  rmSync(folder, { recursive: true, force: true });
});

function ask(method, path, headers = {}) {
  return new Promise((resolve, reject) => {
    const r = request(server.url + path.replace(/^\//, ''), { method, headers }, (response) => {
      const parts = [];
      response.on('data', (part) => parts.push(part));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(parts) }));
    });
    r.on('error', reject);
    r.end();
  });
}

test('HEAD answers as GET does, without the body', async () => {
  const cases = [
    { path: '/', encoding: {} },
    { path: '/tavrin.wasm?v=abc', encoding: {} },
    { path: '/tavrin.wasm', encoding: { 'Accept-Encoding': 'gzip' } },
    { path: '/missing.js', encoding: {} },
  ];
  for (const { path, encoding } of cases) {
    const get = await ask('GET', path, encoding);
    const head = await ask('HEAD', path, encoding);
    assert.equal(head.status, get.status, path);
    for (const name of ['content-type', 'content-length', 'content-encoding'])
      assert.equal(head.headers[name], get.headers[name], `${path} ${name}`);
    assert.equal(head.body.length, 0, path);
  }
  assert.equal((await ask('GET', '/missing.js')).status, 404);
  assert.equal((await ask('POST', '/')).status, 405);
});

test('a compressed answer is the file as it is now, also after the file changed', async () => {
  const gzip = { 'Accept-Encoding': 'gzip' };
  const first = await ask('GET', '/tavrin.wasm', gzip);
  assert.equal(first.headers['content-encoding'], 'gzip');
  assert.deepEqual(gunzipSync(first.body), Buffer.alloc(4096, 7));
  assert.deepEqual(gunzipSync((await ask('GET', '/tavrin.wasm', gzip)).body), Buffer.alloc(4096, 7));
  // A new build of the same size: the kept compressed body must not stand in for it.
  const path = join(folder, 'tavrin.wasm');
  writeFileSync(path, Buffer.alloc(4096, 9));
  const later = new Date(Date.now() + 5000);
  utimesSync(path, later, later);
  assert.deepEqual(gunzipSync((await ask('GET', '/tavrin.wasm', gzip)).body), Buffer.alloc(4096, 9));
});

test('only plain files of the folder are served', async () => {
  for (const path of ['/..%2Fetc%2Fpasswd', '/.hidden', '/sub/index.html'])
    assert.equal((await ask('GET', path)).status, 404, path);
});
