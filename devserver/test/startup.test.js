// Start-up, certificates, SIGTERM and persistence across a restart.

import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { X509Certificate } from 'node:crypto';
import { startServer } from './helpers.js';

test('READY names the three https addresses and a CA that signs the server certificate', async (t) => {
  const s = await startServer(t);
  assert.match(s.urls.socket, /^https:\/\/127\.0\.0\.1:\d+\/socket\.io\/$/);
  assert.match(s.urls.api, /^https:\/\/127\.0\.0\.1:\d+\/api\/app\/v1$/);
  assert.match(s.urls.room, /^https:\/\/127\.0\.0\.1:\d+$/);
  const cert = new X509Certificate(fs.readFileSync(path.join(s.dir, 'certs', 'server.pem')));
  assert.ok(cert.verify(new X509Certificate(s.ca).publicKey), 'signed by the CA');
  assert.match(cert.subjectAltName, /IP Address:127\.0\.0\.1/);
  assert.match(cert.subjectAltName, /DNS:localhost/);
  const r = await s.api('GET', '/velmo_get_apk_version');
  assert.equal(r.status, 200, 'TLS verified against the CA');
  const { code } = await s.stop();
  assert.equal(code, 0, 'SIGTERM stops cleanly');
});

test('bad command lines are refused with a message', () => {
  const server = new URL('../server.js', import.meta.url).pathname;
  const cases = [[[], /--data-dir is required/], [['--data-dir', 'unused-data', '--bogus'], /unknown option --bogus/], [['--data-dir', 'unused-data', '--api-port', 'abc'], /whole number/]];
  for (const [args, message] of cases) {
    const r = spawnSync(process.execPath, [server, ...args], { encoding: 'utf8' });
    assert.equal(r.status, 2, args.join(' '));
    assert.match(r.stderr, message);
  }
});

test('data and certificates survive a restart', async (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'devserver-restart-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  const first = await startServer(null, { dataDir: dir });
  const reg = await first.api('POST', '/velmo_do_register', { user_id: 'NewUser1', avatar: '3', nickname: 'ကိုနယူး', password: 'pass1234', agent_id: 'demo01', phone: '09', bank_name: 'velmo', bank_account_name: 'velmo user', bank_account_no: 'velmo' });
  assert.equal(reg.json.status, 'true');
  await first.api('POST', '/velmo_do_transaction', { user_id: 'newuser1', type: 'deposit', amount: '5000' });
  const ca = fs.readFileSync(first.urls.ca, 'utf8');
  assert.equal((await first.stop()).code, 0);

  const second = await startServer(null, { dataDir: dir });
  t.after(() => second.stop());
  assert.equal(fs.readFileSync(second.urls.ca, 'utf8'), ca, 'the CA is reused');
  const c = await second.connect();
  const login = await c.login('newuser1', 'pass1234');
  assert.equal(login.err, 0);
  assert.equal(login.ret.profile.coins, '15000', 'starting balance plus the deposit');
  assert.equal(login.ret.profile.avatar, '3');
});
