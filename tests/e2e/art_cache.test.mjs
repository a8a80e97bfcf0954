// The art cache end to end: the first start draws the cover's pictures and keeps them in the data
// directory; a later start reads them back and shows the very same first screen, and a damaged
// cache file is drawn anew.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { startClient } from './harness.mjs';

// No service answers: the client stays on the cover, whose spinner turns with the virtual clock.
const offline = ['--socket-url', 'https://127.0.0.1:9/socket.io/', '--api-url', 'https://127.0.0.1:9/api'];

async function coverShot(dataDir, file) {
  const client = await startClient({ args: offline, dataDir });
  try {
    await client.must({ cmd: 'advance', seconds: 0.5 });
    assert.equal((await client.must({ cmd: 'node', path: 'MainGame/UiCover' })).node.active, true);
    await client.must({ cmd: 'screenshot', file });
  } finally {
    await client.close();
  }
  return readFileSync(file);
}

function cacheFiles(dataDir) {
  const root = path.join(dataDir, 'art');
  const versions = readdirSync(root);
  assert.equal(versions.length, 1, 'one version of the art is kept');
  const dir = path.join(root, versions[0]);
  return { dir, files: readdirSync(dir).filter((f) => f.endsWith('.art')).sort() };
}

test('a later start reads the drawn art back and shows the same first screen', async () => {
  const work = mkdtempSync(path.join(tmpdir(), 'e2e-art-'));
  try {
    const data = path.join(work, 'data');
    const first = await coverShot(data, path.join(work, 'first.png'));
    const { dir, files } = cacheFiles(data);
    assert.ok(files.includes('Shell~2fbg.art'), `the cover's backdrop is kept: ${files}`);
    assert.ok(!files.some((f) => f.startsWith('Cards~2f')), 'pictures the cover does not show are not drawn');

    const later = await coverShot(data, path.join(work, 'later.png'));
    assert.ok(first.equals(later), 'the first screen from the cache is the drawn one, pixel for pixel');

    // A cut file fails its check: drawn again, the screen unchanged, the file whole again.
    const bg = path.join(dir, 'Shell~2fbg.art');
    const whole = readFileSync(bg);
    writeFileSync(bg, whole.subarray(0, whole.length - 100));
    const mended = await coverShot(data, path.join(work, 'mended.png'));
    assert.ok(first.equals(mended), 'a damaged cache file does not show');
    assert.ok(readFileSync(bg).equals(whole), 'and is written whole again');

    // Without the cache (a new data directory) the screen is the same too.
    const fresh = await coverShot(path.join(work, 'other'), path.join(work, 'fresh.png'));
    assert.ok(first.equals(fresh));
    assert.ok(existsSync(path.join(work, 'other', 'art')));
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
});
