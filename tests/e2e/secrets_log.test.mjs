// No log line holds a secret. The real client signs in, loses the service to a restart and signs
// in again by itself, plays a Shan round, goes to the slot scene and back (signed in again by
// itself once more); neither the runtime log (every line the automation `log` command hands over,
// the lines the in-app console's ring buffer receives) nor standard error ever holds the password
// or any login pin the service handed out. The service writes the pins it hands out to a file of
// the test's own (--pins-file), so the test knows what to look for.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { startServer, startClient } from './harness.mjs';

const PASSWORD = 'demo1234';
const TABLE = 'MainGame/UiGame/CanvasGame/';
const POPUP = 'MainGame/PanelPopup/popUpWindow/';
const SLOT_BACK = '2_Slot_3X5/SlotMachine/Controls/LoadOrgSceneAdditively';

const isShown = async (client, p) => (await client.send({ cmd: 'node', path: p })).node?.active === true;

async function dismissPopup(client) {
  if (await isShown(client, POPUP + 'btnOk')) await client.must({ cmd: 'click', path: POPUP + 'btnOk' });
}

/// Plays at the Shan table until a round the local player bet in has ended and the next began.
async function playOneRound(client, lines, take) {
  const started = () => lines.filter((l) => l.text === 'Start Round').length;
  const before = started();
  const deadline = Date.now() + 180000;
  while (Date.now() < deadline) {
    await take();
    if (started() >= before + 2) return;
    if (await isShown(client, TABLE + 'betPanel/betPanel')) await client.send({ cmd: 'click', path: TABLE + 'betPanel/betPanel/btnBet' });
    if (await isShown(client, TABLE + 'dragCardPanel/dragCard')) {
      await client.send({ cmd: 'wait', seconds: 1.4 });
      await client.send({ cmd: 'drag', path: TABLE + 'dragCardPanel/dragCard', dx: 220, dy: 0, seconds: 0.3 });
    }
    if (await isShown(client, TABLE + 'drawCheckPanel')) await client.send({ cmd: 'click', path: TABLE + 'drawCheckPanel/OnClickDrawCheckCard_0' });
    await client.send({ cmd: 'wait', seconds: 0.25 });
  }
  throw new Error(`no whole round played:\n${lines.slice(-30).map((l) => l.text).join('\n')}`);
}

test('no log line holds the pin or the password across sign-in, a service restart, a round and the slot', { timeout: 420000 }, async () => {
  const dataDir = mkdtempSync(path.join(tmpdir(), 'e2e-secrets-'));
  const pinsDir = mkdtempSync(path.join(tmpdir(), 'e2e-pins-'));
  const pinsFile = path.join(pinsDir, 'pins.txt');
  const serverArgs = { fast: true, seed: 7, dataDir, extraArgs: ['--pins-file', pinsFile] };
  let server = await startServer(serverArgs);
  const ports = { socket: new URL(server.socket).port, api: new URL(server.api).port, room: new URL(server.room).port };
  const client = await startClient({ server, virtualClock: false });
  const lines = [];
  const take = async () => { lines.push(...(await client.must({ cmd: 'log' })).lines); };
  const autoLogins = () => lines.filter((l) => l.text === 'Clicked auto login.').length;
  try {
    // Sign in by typing.
    await client.must({ cmd: 'waitfor', name: 'UiLogin', timeout: 30 });
    await client.must({ cmd: 'type', name: 'fieldUserId', text: 'demo01' });
    await client.must({ cmd: 'type', name: 'fieldPassword', text: PASSWORD });
    await client.must({ cmd: 'click', name: 'btnLogin' });
    await client.must({ cmd: 'waitfor', name: 'UiLobby', timeout: 30 });
    await client.must({ cmd: 'wait', seconds: 1 });
    await take();

    // The service restarts: cover, then the automatic sign-in back to the lobby.
    await server.stop();
    await client.must({ cmd: 'waitfor', name: 'UiCover', timeout: 30 });
    server = await startServer({ ...serverArgs, ports });
    await client.must({ cmd: 'waitfor', name: 'UiLobby', timeout: 120 });
    await client.must({ cmd: 'wait', seconds: 1 });
    await take();
    assert.equal(autoLogins(), 1, 'signed in again by itself after the restart');

    // A Shan round, then back to the lobby.
    await dismissPopup(client);
    await client.must({ cmd: 'click', name: 'roomLevelButtons_0' });
    await client.must({ cmd: 'waitfor', path: 'MainGame/UiGame', timeout: 30 });
    await playOneRound(client, lines, take);
    await dismissPopup(client);
    await client.must({ cmd: 'waitfor', path: TABLE + 'btnLeaveRoom', timeout: 60 });
    await client.must({ cmd: 'click', path: TABLE + 'btnLeaveRoom' });
    await client.must({ cmd: 'waitfor', name: 'UiLobby', timeout: 90 });
    await client.must({ cmd: 'wait', seconds: 1 });
    await take();

    // The slot scene and the way back: the main scene is made again and signs in by itself.
    await dismissPopup(client);
    await client.must({ cmd: 'click', name: 'btnSlot3x3' });
    await client.must({ cmd: 'waitfor', path: SLOT_BACK, timeout: 30 });
    // The main scene goes a second after the slot scene came; the way back is for after that.
    for (let i = 0; (await client.send({ cmd: 'node', path: 'MainGame/UiLobby' })).ok; i++) {
      assert.ok(i < 100, 'the main scene was unloaded');
      await client.must({ cmd: 'wait', seconds: 0.2 });
    }
    await client.must({ cmd: 'click', path: SLOT_BACK });
    await client.must({ cmd: 'waitfor', path: 'MainGame/UiLobby', timeout: 60 });
    await client.must({ cmd: 'wait', seconds: 1 });
    await take();
    assert.equal(autoLogins(), 2, 'signed in again by itself on the way back from the slot:\n' + lines.slice(-40).map((l) => l.text).join('\n'));
  } finally {
    await client.close();
    await server.stop();
  }
  try {
    const pins = readFileSync(pinsFile, 'utf8').split('\n').filter(Boolean).map((l) => l.split(' ')).filter(([uid]) => uid === 'demo01').map(([, pin]) => pin);
    assert.equal(pins.length, 3, 'three sign-ins: typed, after the restart, after the slot');
    const stderr = client.log.join('');
    assert.ok(stderr.includes('Login successful'), 'standard error carries the runtime log');
    assert.ok(lines.some((l) => l.text.includes('"pin":"***"')), 'payloads with a pin were logged, masked');
    const holds = (text) => text.includes(PASSWORD) || pins.some((pin) => new RegExp(`(^|\\D)${pin}(\\D|$)`).test(text));
    const leaking = lines.filter((l) => holds(l.text)).map((l) => l.text);
    assert.deepEqual(leaking, [], 'no runtime log line holds a secret');
    assert.deepEqual(stderr.split('\n').filter(holds), [], 'no line on standard error holds a secret');
  } finally {
    rmSync(dataDir, { recursive: true, force: true });
    rmSync(pinsDir, { recursive: true, force: true });
  }
});
