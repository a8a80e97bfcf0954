// The one launcher of child processes: a child that is not ready fails with its own words, and
// the service it starts stops cleanly and leaves no data folder behind.

import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launch, startService } from '../lib/launch.js';

const node = (script) => [process.execPath, ['-e', script]];

test('a child that is not ready rejects, naming itself and carrying its standard error', async () => {
  const cases = [
    { name: 'exits first', child: node('console.error("no port free"); process.exit(3)'), ready: /^READY/, message: /^sleeper exited \(3\) before it was ready: no port free/ },
    { name: 'cannot start', child: ['./no-such-program-here', []], ready: /^READY/, message: /^sleeper cannot be started \(spawn .*ENOENT\)/ },
    { name: 'never ready', child: node('console.log("starting"); setTimeout(() => {}, 5000)'), ready: /^READY/, timeoutMs: 300, message: /^sleeper printed no ready line within 300 ms/ },
    { name: 'cannot start, no ready line asked', child: ['./no-such-program-here', []], ready: null, message: /cannot be started/ },
  ];
  for (const c of cases) {
    const child = launch(c.child[0], c.child[1], { ready: c.ready, timeoutMs: c.timeoutMs, what: 'sleeper' });
    await assert.rejects(child.ready, { message: c.message }, c.name);
    await child.stop();
  }
});

test('ready resolves with the matching line, and the child is read on after it', { timeout: 10000 }, async () => {
  // 200 kB after the ready line: more than a pipe holds, so an unread stdout would block the child.
  const child = launch(...node('console.log("noise"); console.log("READY 42"); process.stdout.write("x".repeat(200000)); console.error("bye")'), { ready: /^READY (\d+)$/ });
  const m = await child.ready;
  assert.equal(m[1], '42');
  const { code, stderr } = await child.finished;
  assert.equal(code, 0);
  assert.equal(stderr, 'bye\n');
});

test('the service starts on free ports, stops with SIGTERM and removes the folder it made', async () => {
  const service = await startService({ quiet: true });
  assert.match(service.urls.api, /^https:\/\/127\.0\.0\.1:\d+\//);
  assert.ok(fs.existsSync(service.dir));
  assert.deepEqual(await service.stop(), { code: 0, signal: null });
  assert.equal(fs.existsSync(service.dir), false);

  // A folder the caller gave stays; a service that cannot start fails with its message.
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'launch-test-'));
  try {
    await assert.rejects(startService({ dataDir: dir, args: ['--bogus'] }), /the local service exited \(2\) before it was ready: devserver: unknown option --bogus/);
    assert.ok(fs.existsSync(dir));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
