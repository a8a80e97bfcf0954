// The automation protocol end to end: the real client binary, headless on the virtual clock, with
// the test layout as its only scene.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { startClient, runClient, repoRoot } from './harness.mjs';

const layout = path.join(repoRoot, 'assets', 'layouts', 'automation_test.json');
const layoutArgs = ['--layout', layout];

function findNode(node, name) {
  if (node.name === name) return node;
  for (const child of node.children) {
    const found = findNode(child, name);
    if (found) return found;
  }
  return null;
}

test('tree lists the layout as the main scene, hidden nodes included', async () => {
  const client = await startClient({ args: layoutArgs });
  try {
    const { node: root } = await client.must({ cmd: 'tree' });
    const mainGame = root.children.find((s) => s.name === 'MainGame');
    assert.ok(mainGame, 'MainGame is loaded');
    const panel = findNode(mainGame, 'Panel');
    assert.equal(panel.path, 'MainGame/AutomationTest/Panel');
    assert.equal(panel.active, false);
    assert.equal(panel.activeSelf, false);
    const button = findNode(mainGame, 'btnChange');
    assert.equal(button.interactable, true);
    assert.deepEqual(button.size, [320, 90]);
    const sub = await client.must({ cmd: 'tree', path: 'MainGame/AutomationTest/Panel' });
    assert.equal(sub.node.children[0].name, 'txtPanel');
  } finally {
    assert.equal(await client.close(), 0);
  }
});

test('click, type and toggle change what the nodes show', async () => {
  const client = await startClient({ args: layoutArgs });
  try {
    const text = async () => (await client.must({ cmd: 'node', name: 'txtStatus' })).node.text;
    assert.equal(await text(), 'Ready');
    await client.must({ cmd: 'click', name: 'btnChange' });
    assert.equal(await text(), 'Changed 1');
    await client.must({ cmd: 'click', path: 'MainGame/AutomationTest/btnChange' });
    assert.equal(await text(), 'Changed 2');

    await client.must({ cmd: 'type', name: 'fieldUserId', text: 'mgmg\u1000' });
    assert.equal((await client.must({ cmd: 'node', name: 'fieldUserId' })).node.text, 'mgmg\u1000');
    assert.equal(await text(), 'Typed mgmg\u1000');

    await client.must({ cmd: 'toggle', name: 'toggleMusic', on: true });
    assert.equal((await client.must({ cmd: 'node', name: 'toggleMusic' })).node.isOn, true);
    assert.equal(await text(), 'Music on');

    await client.must({ cmd: 'key', key: 'Escape' });
    assert.equal(await text(), 'Escape');

    const refused = await client.send({ cmd: 'click', name: 'btnDisabled' });
    assert.deepEqual(refused, { ok: false, error: '"MainGame/AutomationTest/btnDisabled" is not interactable' });
    const hidden = await client.send({ cmd: 'click', name: 'txtPanel' });
    assert.equal(hidden.ok, false);
    assert.match(hidden.error, /is hidden/);
  } finally {
    assert.equal(await client.close(), 0);
  }
});

test('advance and waitfor run the timed panel on the virtual clock', async () => {
  const client = await startClient({ args: layoutArgs });
  try {
    await client.must({ cmd: 'click', name: 'btnShowPanel' });  // shows Panel 0.5 s later
    await client.must({ cmd: 'advance', seconds: 0.4 });
    assert.equal((await client.must({ cmd: 'node', name: 'Panel' })).node.active, false);
    const early = await client.send({ cmd: 'waitfor', name: 'Panel', timeout: 0.05 });
    assert.deepEqual(early, { ok: false, error: 'waitfor timed out after 0.05 s: "MainGame/AutomationTest/Panel" is hidden' });
    await client.must({ cmd: 'waitfor', name: 'Panel', timeout: 1 });
    assert.equal((await client.must({ cmd: 'node', name: 'Panel' })).node.active, true);
    const text = await client.send({ cmd: 'waitfor', name: 'txtStatus', text: 'never', timeout: 0.1 });
    assert.equal(text.ok, false);
    assert.match(text.error, /^waitfor timed out after 0\.1 s: .* shows "Ready"$/);
  } finally {
    assert.equal(await client.close(), 0);
  }
});

test('a malformed line gets an error and the next command still works', async () => {
  const client = await startClient({ args: layoutArgs });
  try {
    for (const line of ['not json', '[1,2]', '{"cmd":"fly"}', '{"cmd":"click"}', '{"cmd":"advance","seconds":"1"}']) {
      const answer = await client.sendRaw(line);
      assert.equal(answer.ok, false, line);
      assert.equal(typeof answer.error, 'string');
    }
    assert.equal((await client.must({ cmd: 'node', name: 'txtStatus' })).node.text, 'Ready');
    const { lines } = await client.must({ cmd: 'log' });
    assert.ok(lines.some((l) => l.level === 'info' && l.text === 'Client started'));
    assert.deepEqual((await client.must({ cmd: 'log' })).lines, []);
  } finally {
    assert.equal(await client.close(), 0);
  }
});

test('quit answers and exits 0; so does the end of input', async () => {
  const client = await startClient({ args: layoutArgs });
  assert.deepEqual(await client.send({ cmd: 'quit' }), { ok: true });
  assert.equal(await client.exited, 0);

  const other = await startClient({ args: layoutArgs });
  await other.must({ cmd: 'tree' });
  other.process.stdin.end();
  assert.equal(await other.exited, 0);
});


test('--screenshot writes a PNG and exits 0; a broken layout exits non-zero naming the place', async () => {
  const dir = mkdtempSync(path.join(tmpdir(), 'e2e-shot-'));
  try {
    const file = path.join(dir, 'shot.png');
    const shot = await runClient(['--headless', '--data-dir', dir, ...layoutArgs, '--screenshot', file]);
    assert.equal(shot.code, 0, shot.stderr);
    const png = readFileSync(file);
    assert.deepEqual([...png.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
    assert.equal(png.readUInt32BE(16), 720);   // IHDR width
    assert.equal(png.readUInt32BE(20), 1280);  // and height: the portrait design size

    const bad = path.join(repoRoot, 'tests', 'e2e', 'fixtures', 'unknown_component.json');
    const broken = await runClient(['--headless', '--data-dir', dir, '--layout', bad]);
    assert.notEqual(broken.code, 0);
    assert.match(broken.stderr, /unknown_component\.json/);
    assert.match(broken.stderr, /\/children\/0\/components/);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
