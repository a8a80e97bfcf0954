// The lobby hub end to end: the real client under automation against the local service. Signing
// in lands in the lobby; a Shan tier in the balance's band seats the player and shows the table
// screen; a tier outside it shows its band message; the settings switches are kept; logout
// returns to the login screen. Screenshots of the lobby and the settings panel are saved.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { startServer, startClient, repoRoot } from './harness.mjs';

const shots = process.env.LOBBY_SCREENSHOTS || path.join(repoRoot, 'build', 'e2e-screenshots');
mkdirSync(shots, { recursive: true });

const POPUP = 'MainGame/PanelPopup/';
const SETTINGS = 'MainGame/UiLobby/Panels/panelSetting/Window/';
const ref = (n) => (n.includes('/') ? { path: n } : { name: n });
const shown = (client, n, timeout = 30) => client.must({ cmd: 'waitfor', ...ref(n), timeout });
const nodeOf = async (client, n) => (await client.must({ cmd: 'node', ...ref(n) })).node;

async function withLobby(uid, body) {
  const server = await startServer({ fast: true, seed: 1 });
  const client = await startClient({ server });
  try {
    await shown(client, 'UiLogin');
    await client.must({ cmd: 'type', name: 'fieldUserId', text: uid });
    await client.must({ cmd: 'type', name: 'fieldPassword', text: 'demo1234' });
    await client.must({ cmd: 'click', name: 'btnLogin' });
    await shown(client, 'UiLobby');
    // The first lobby show after launch carries the service's notice popup; the game buttons open
    // once the "jackpotcoin" push has said so.
    const ok = await client.send({ cmd: 'waitfor', path: POPUP + 'popUpWindow/btnOk', timeout: 5 });
    if (ok.ok) await client.must({ cmd: 'click', path: POPUP + 'popUpWindow/btnOk' });
    await client.must({ cmd: 'waitfor', path: POPUP + 'imgDimmer', active: false, timeout: 5 });
    await client.must({ cmd: 'advance', seconds: 1 });
    await body(client, server);
  } finally {
    await client.close();
    await server.stop();
  }
}

test('signing in fills the lobby header and a tier in the balance band opens the Shan table', async () => {
  await withLobby('demo01', async (client) => {
    await client.must({ cmd: 'waitfor', name: 'tmpPlayerUid', text: 'demo01', timeout: 5 });
    await client.must({ cmd: 'advance', seconds: 2 });  // the coin label has counted
    assert.equal((await nodeOf(client, 'tmpPlayerCoin')).text, '16,500');
    assert.equal((await nodeOf(client, 'btnShan')).interactable, true);
    await client.must({ cmd: 'screenshot', file: path.join(shots, 'lobby_hub.png') });

    await client.must({ cmd: 'click', name: 'roomLevelButtons_0' });
    await shown(client, 'UiGame', 20);
    assert.equal((await nodeOf(client, 'UiLobby')).active, false);
    const texts = (await client.must({ cmd: 'log' })).lines.map((l) => l.text);
    assert.ok(texts.some((t) => t.startsWith('Take a seat. My Seat number is : ')), 'the seat is logged');
    assert.ok(texts.includes('shan room type is - shan'));
    assert.ok(!texts.some((t) => t.includes('"pin":4') || t.includes('demo1234')), 'no secret in the log');
  });
});

test('a tier outside the balance band shows its band message and sends no entry', async () => {
  await withLobby('demo01', async (client) => {
    await client.must({ cmd: 'click', name: 'roomLevelButtons_2' });
    await shown(client, POPUP + 'popUpWindow/btnOk', 5);
    const msg = (await nodeOf(client, POPUP + 'popUpWindow/txtMsg')).text;
    assert.ok(msg.includes('75,000 - 200,000'), msg);
    await client.must({ cmd: 'click', path: POPUP + 'popUpWindow/btnOk' });
    await client.must({ cmd: 'advance', seconds: 6 });
    assert.equal((await nodeOf(client, 'UiLobby')).active, true);
    const texts = (await client.must({ cmd: 'log' })).lines.map((l) => l.text);
    assert.ok(!texts.some((t) => t.includes('"f":"entergame"')), 'no entry was sent');
  });
});

test('the settings switches are stored and logout returns to the login screen', async () => {
  await withLobby('demo02', async (client) => {
    await client.must({ cmd: 'click', name: 'OnClickSetting' });
    await shown(client, 'panelSetting');
    await client.must({ cmd: 'advance', seconds: 0.5 });
    assert.equal((await nodeOf(client, 'MusicOn')).isOn, true);  // the lobby stored 1 on first show
    assert.equal((await nodeOf(client, SETTINGS + 'tmpPlayerUid')).text, 'User Id : demo02');
    await client.must({ cmd: 'screenshot', file: path.join(shots, 'lobby_settings.png') });
    await client.must({ cmd: 'toggle', name: 'MusicOff', on: true });
    await client.must({ cmd: 'toggle', name: 'SoundEffectOff', on: true });
    await client.must({ cmd: 'click', path: SETTINGS + 'btnClose' });
    await client.must({ cmd: 'waitfor', name: 'panelSetting', active: false, timeout: 2 });

    await client.must({ cmd: 'click', name: 'OnClickSetting' });
    await shown(client, 'panelSetting');
    assert.equal((await nodeOf(client, 'MusicOff')).isOn, true);
    assert.equal((await nodeOf(client, 'SoundEffectOff')).isOn, true);
    await client.must({ cmd: 'click', path: SETTINGS + 'btnLogout' });
    await shown(client, 'UiLogin', 10);
    assert.equal((await nodeOf(client, 'UiLobby')).active, false);
  });
});
