// The client's page served from --web-dir on the socket port, and the API's answers to that page's
// cross-origin requests.

import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import https from 'node:https';
import os from 'node:os';
import path from 'node:path';
import { startServer } from './helpers.js';

function get(ca, url, headers = {}, method = 'GET') {
  return new Promise((resolve, reject) => {
    const req = https.request(url, { method, ca, headers }, (res) => {
      let text = '';
      res.setEncoding('utf8');
      res.on('data', (d) => (text += d));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, text }));
    });
    req.on('error', reject);
    req.end();
  });
}

test('the page is served from --web-dir, and nothing outside it', async (t) => {
  const web = fs.mkdtempSync(path.join(os.tmpdir(), 'devserver-web-'));
  t.after(() => fs.rmSync(web, { recursive: true, force: true }));
  fs.writeFileSync(path.join(web, 'client.html'), '<p>page</p>');
  fs.writeFileSync(path.join(web, 'client.wasm'), 'wasm');
  fs.writeFileSync(path.join(web, 'secret.txt'), 'no');
  const s = await startServer(t, { args: ['--web-dir', web] });
  const origin = new URL(s.urls.socket).origin;
  const page = await get(s.ca, origin + '/play/client.html');
  assert.deepEqual([page.status, page.text, page.headers['content-type']], [200, '<p>page</p>', 'text/html; charset=utf-8']);
  assert.equal((await get(s.ca, origin + '/play/client.wasm')).headers['content-type'], 'application/wasm');
  assert.equal((await get(s.ca, origin + '/play/?x=1')).headers.location, '/play/client.html?x=1');
  for (const p of ['/play/secret.txt', '/play/..%2Fpackage.json', '/play/%2e%2e/server.js', '/play/nothing.js', '/play/%E0%A4%A']) {
    assert.equal((await get(s.ca, origin + p)).status, 404, p);
  }
  assert.equal((await get(s.ca, origin + '/play/client.html', {}, 'POST')).status, 405);
});

test('the API answers the page\'s origin with CORS, and no other origin', async (t) => {
  const web = fs.mkdtempSync(path.join(os.tmpdir(), 'devserver-web-'));
  t.after(() => fs.rmSync(web, { recursive: true, force: true }));
  const s = await startServer(t, { args: ['--web-dir', web] });
  const pageOrigin = new URL(s.urls.socket).origin;
  const url = s.urls.api + '/velmo_get_apk_version';
  const own = await get(s.ca, url, { Origin: pageOrigin });
  assert.equal(own.headers['access-control-allow-origin'], pageOrigin);
  assert.ok(own.text.includes('build_number'));
  const preflight = await get(s.ca, url, { Origin: pageOrigin, 'Access-Control-Request-Method': 'POST', 'Access-Control-Request-Headers': 'content-type' }, 'OPTIONS');
  assert.equal(preflight.status, 204);
  assert.equal(preflight.headers['access-control-allow-headers'], 'content-type');
  for (const other of ['https://evil.example', 'http://127.0.0.1:' + new URL(s.urls.socket).port, 'not a url']) {
    assert.equal((await get(s.ca, url, { Origin: other })).headers['access-control-allow-origin'], undefined, other);
  }
});
