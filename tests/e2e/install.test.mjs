// The installed client: `cmake --install` of the build under test into a fresh prefix, started
// from an unrelated folder, finds its assets and fonts and reaches the login screen; a binary with
// no assets anywhere it looks stops at once with the places it searched.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { copyFileSync, existsSync, mkdtempSync, mkdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { startServer, startClient, clientBin } from './harness.mjs';

const run = promisify(execFile);
// CLIENT_BIN is <build>/app/client.
const buildDir = path.resolve(path.dirname(clientBin), '..');

/// Runs `bin` with `args` in `cwd` without automation; resolves with its exit code and output.
function runClient(bin, args, cwd) {
  return new Promise((resolve, reject) => {
    const env = { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy' };
    delete env.CLIENT_ASSETS_DIR;
    const child = spawn(bin, args, { cwd, env, stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    child.stdout.on('data', (d) => (out += d));
    child.stderr.on('data', (d) => (out += d));
    const timer = setTimeout(() => child.kill('SIGKILL'), 30000);
    child.on('error', reject);
    child.on('exit', (code) => { clearTimeout(timer); resolve({ code, out }); });
  });
}

test('an installed client started from any folder finds its assets and fonts', async () => {
  assert.ok(existsSync(path.join(buildDir, 'CMakeCache.txt')), `no build folder at ${buildDir}`);
  const top = mkdtempSync(path.join(tmpdir(), 'e2e-install-'));
  const prefix = path.join(top, 'prefix');
  const elsewhere = path.join(top, 'somewhere', 'else');
  mkdirSync(elsewhere, { recursive: true });
  const saved = process.env.CLIENT_ASSETS_DIR;
  delete process.env.CLIENT_ASSETS_DIR;
  const server = await startServer({ fast: true, seed: 1 });
  let client;
  try {
    await run('cmake', ['--install', buildDir, '--prefix', prefix]);
    const bin = path.join(prefix, 'bin', 'client');
    const share = path.join(prefix, 'share', 'casino-client');
    for (const file of ['assets/layouts/ui_login.json', 'assets/slot/slot_3x5.json', 'fonts/DejaVuSans.ttf',
      'fonts/ZawgyiOne2008.ttf', 'fonts/Pyidaungsu-2.3_Regular.ttf'])
      assert.ok(existsSync(path.join(share, file)), `${file} is installed`);

    client = await startClient({ server, bin, cwd: elsewhere });
    await client.must({ cmd: 'waitfor', name: 'UiLogin', timeout: 30 });
    await client.must({ cmd: 'screenshot', file: path.join(top, 'login.png') });
    const { lines } = await client.must({ cmd: 'log' });
    const texts = lines.map((l) => l.text);
    assert.ok(texts.includes(`Assets from ${path.join(share, 'assets')}`), texts.join('\n'));
    assert.ok(!texts.some((t) => /font/i.test(t)), 'no font warnings:\n' + texts.join('\n'));
  } finally {
    if (client) await client.close();
    await server.stop();
    if (saved !== undefined) process.env.CLIENT_ASSETS_DIR = saved;
    rmSync(top, { recursive: true, force: true });
  }
});

test('a client with no assets where it looks exits at once naming the places searched', async () => {
  const top = mkdtempSync(path.join(tmpdir(), 'e2e-noassets-'));
  try {
    const bin = path.join(top, 'bin', 'client');
    mkdirSync(path.dirname(bin));
    copyFileSync(clientBin, bin);
    const cwd = path.join(top, 'work');
    mkdirSync(cwd);
    const { code, out } = await runClient(bin, ['--headless', '--frames', '600', '--data-dir', path.join(top, 'data')], cwd);
    assert.equal(code, 2, out);
    assert.match(out, /cannot find the client's assets/);
    for (const place of [path.join(top, 'share', 'casino-client', 'assets'), path.join(top, 'bin', 'assets'),
      path.join(cwd, 'assets')])
      assert.ok(out.includes(place), `names ${place}:\n${out}`);
    assert.doesNotMatch(out, /Client started/);
  } finally {
    rmSync(top, { recursive: true, force: true });
  }
});
