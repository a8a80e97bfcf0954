// The application shell end to end: the real client under automation against the local service.
// First launch (cover, then login), signing in, a refused sign-in, registration, the automatic
// sign-in after the service restarts, and the update and maintenance gates.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, mkdirSync, existsSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { startServer, startClient, repoRoot } from './harness.mjs';

const shots = process.env.SHELL_SCREENSHOTS || path.join(repoRoot, 'build', 'e2e-screenshots');
mkdirSync(shots, { recursive: true });

async function withService(opts, body) {
  const server = await startServer({ fast: true, seed: 1, ...opts });
  const client = await startClient({ server });
  try {
    await body(client, server);
  } finally {
    await client.close();
    await server.stop();
  }
}

// Screens by name (unique); the popup's and the forms' nodes by path, since other screens reuse
// names such as "btnOk" and "imgDimmer".
const POPUP = 'MainGame/PanelPopup/popUpWindow/';
const ref = (n) => (n.includes('/') ? { path: n } : { name: n });
const shown = async (client, n, timeout = 30) => client.must({ cmd: 'waitfor', ...ref(n), timeout });
const textOf = async (client, n) => (await client.must({ cmd: 'node', ...ref(n) })).node.text;

async function signIn(client, uid, password) {
  await shown(client, 'UiLogin');
  await client.must({ cmd: 'type', name: 'fieldUserId', text: uid });
  await client.must({ cmd: 'type', name: 'fieldPassword', text: password });
  await client.must({ cmd: 'click', name: 'btnLogin' });
}

test('first launch shows the cover until the socket connects, then the login screen', async () => {
  await withService({}, async (client) => {
    const cover = await client.must({ cmd: 'node', path: 'MainGame/UiCover' });
    assert.equal(cover.node.activeSelf, true);
    const login = await client.must({ cmd: 'node', path: 'MainGame/UiLogin' });
    assert.equal(login.node.active, false);
    await shown(client, 'UiLogin');
    await client.must({ cmd: 'waitfor', name: 'UiCover', active: false, timeout: 1 });
    await client.must({ cmd: 'screenshot', file: path.join(shots, 'shell_login.png') });
  });
});

test('signing in with a demo account opens the lobby and fills the login state', async () => {
  await withService({}, async (client) => {
    await signIn(client, 'Demo01', 'demo1234');   // typed with a capital: sent lower-cased
    await shown(client, 'UiLobby');
    await client.must({ cmd: 'waitfor', name: 'dbgPlayerUid', active: false, text: 'demo01', timeout: 5 });
    assert.equal(await textOf(client, 'dbgIsLogin'), 'true');
    assert.equal(await textOf(client, 'dbgPinSet'), 'yes');
    assert.equal(await textOf(client, 'dbgAvatarId'), '1');
    assert.equal((await client.must({ cmd: 'node', name: 'UiLogin' })).node.active, false);
    const { lines } = await client.must({ cmd: 'log' });
    const texts = lines.map((l) => l.text);
    for (const line of ['Clicked login.', 'Attempt login.', 'Login successful'])
      assert.ok(texts.includes(line), `log has "${line}"`);
    assert.ok(!texts.some((t) => t.includes('demo1234')), 'the password never reaches the log');
  });
});

test('a wrong password shows the service message in the OK popup and stays on the login screen', async () => {
  await withService({}, async (client) => {
    await signIn(client, 'demo01', 'wrong-password');
    await shown(client, POPUP + 'btnOk', 20);
    const msg = await textOf(client, POPUP + 'txtMsg');
    assert.ok(msg && msg.length > 0, 'a message is shown');
    assert.equal((await client.must({ cmd: 'node', name: 'UiLobby' })).node.active, false);
    assert.equal(await textOf(client, 'dbgIsLogin'), 'false');
    // OK closes the popup: the dimmer goes once its fade ends.
    await client.must({ cmd: 'click', path: POPUP + 'btnOk' });
    await client.must({ cmd: 'waitfor', path: 'MainGame/PanelPopup/imgDimmer', active: false, timeout: 2 });
  });
});

test('registering a new account signs it in', async () => {
  await withService({}, async (client) => {
    await shown(client, 'UiLogin');
    await client.must({ cmd: 'click', name: 'btnRegister' });
    await shown(client, 'UiRegister', 5);
    // The avatar grid: open it, pick avatar 3, confirm (kept for the registration, nothing sent).
    const W = 'MainGame/UiRegister/Window/';
    await client.must({ cmd: 'click', path: W + 'btnProfile' });
    await shown(client, W + 'panelSelectProfile', 2);
    await client.must({ cmd: 'advance', seconds: 0.05 });   // a frame lays the grid out
    await client.must({ cmd: 'click', path: W + 'panelSelectProfile/AvatarGrid/imgProfilePrefab_3' });
    assert.equal((await client.must({ cmd: 'node', path: W + 'panelSelectProfile/AvatarGrid/imgProfilePrefab_3/Marker' })).node.active, true);
    await client.must({ cmd: 'screenshot', file: path.join(shots, 'shell_register_avatars.png') });
    await client.must({ cmd: 'click', path: W + 'panelSelectProfile/btnOk' });
    await client.must({ cmd: 'waitfor', path: W + 'panelSelectProfile', active: false, timeout: 1 });
    // Nothing was sent for the pick: no loading popup and no answer come up.
    await client.must({ cmd: 'wait', seconds: 1 });
    assert.equal((await client.must({ cmd: 'node', path: 'MainGame/PanelPopup/popUpWindow' })).node.active, false);
    const fields = { nickName: 'Tester', userId: 'NewPlayer7', password: 'secret77', conformPassword: 'secret77',
      agentId: 'demo01', phone: '0912345678' };
    for (const [name, text] of Object.entries(fields)) await client.must({ cmd: 'type', path: `MainGame/UiRegister/Window/Form/${name}`, text });
    await client.must({ cmd: 'screenshot', file: path.join(shots, 'shell_register.png') });
    await client.must({ cmd: 'click', path: 'MainGame/UiRegister/Window/btnOk' });
    await shown(client, 'UiLobby', 30);
    await client.must({ cmd: 'waitfor', name: 'dbgPlayerUid', active: false, text: 'newplayer7', timeout: 5 });
    assert.equal(await textOf(client, 'dbgAvatarId'), '3', 'the account was made with the avatar picked');
  });
});

test('a registration that fails a check sends nothing and keeps the form', async () => {
  await withService({}, async (client) => {
    await shown(client, 'UiLogin');
    await client.must({ cmd: 'click', name: 'btnRegister' });
    await shown(client, 'UiRegister', 5);
    await client.must({ cmd: 'type', path: 'MainGame/UiRegister/Window/Form/nickName', text: 'Tester' });
    await client.must({ cmd: 'click', path: 'MainGame/UiRegister/Window/btnOk' });   // no introducer id
    await shown(client, POPUP + 'btnOk', 5);
    assert.ok((await textOf(client, POPUP + 'txtMsg')).length > 0);
    const { lines } = await client.must({ cmd: 'log' });
    assert.ok(!lines.some((l) => l.text.includes('velmo_do_register')));
    assert.equal((await client.must({ cmd: 'node', name: 'UiRegister' })).node.active, true);
  });
});

test('after the service restarts the client shows the cover, then signs in again by itself', async () => {
  const dataDir = mkdtempSync(path.join(tmpdir(), 'e2e-shell-restart-'));
  let server = await startServer({ fast: true, seed: 1, dataDir });
  const ports = {
    socket: new URL(server.socket).port, api: new URL(server.api).port, room: new URL(server.room).port,
  };
  const client = await startClient({ server });
  try {
    await signIn(client, 'demo02', 'demo1234');
    await shown(client, 'UiLobby');
    await server.stop();
    await shown(client, 'UiCover', 30);
    assert.equal((await client.must({ cmd: 'node', name: 'UiLobby' })).node.active, false);
    server = await startServer({ fast: true, seed: 1, dataDir, ports });
    await shown(client, 'UiLobby', 120);
    assert.equal(await textOf(client, 'dbgPlayerUid'), 'demo02');
    const { lines } = await client.must({ cmd: 'log' });
    assert.ok(lines.some((l) => l.text === 'Clicked auto login.'));
  } finally {
    await client.close();
    await server.stop();
    rmSync(dataDir, { recursive: true, force: true });
  }
});

test('a newer build on the service raises the update popup, which cannot be closed', async () => {
  await withService({ extraArgs: ['--build-number', '7'] }, async (client) => {
    await shown(client, POPUP + 'btnUpdate', 20);
    assert.equal(await textOf(client, POPUP + 'txtMsg'), 'Update available');
    for (const name of ['btnOk', 'btnYes', 'btnNo'])
      assert.equal((await client.must({ cmd: 'node', path: POPUP + name })).node.active, false);
    const { lines } = await client.must({ cmd: 'log' });
    const texts = lines.map((l) => l.text);
    assert.ok(texts.includes('Server build number: 7'));
    assert.ok(texts.includes('Update Available!'));
  });
});

test('maintenance mode raises the yes/no popup and either answer quits', async () => {
  await withService({ extraArgs: ['--maintenance', 'Back at 10:00'] }, async (client) => {
    await shown(client, POPUP + 'btnYes', 20);
    assert.equal(await textOf(client, POPUP + 'txtMsg'), 'Back at 10:00');
    await client.must({ cmd: 'click', path: POPUP + 'btnNo' });
    assert.equal(await client.exited, 0);
  });
});

test('the cover screenshot shows the title and the spinner while no service answers', async () => {
  const file = path.join(shots, 'shell_cover.png');
  rmSync(file, { force: true });
  const client = await startClient({ args: ['--socket-url', 'https://127.0.0.1:9/socket.io/', '--api-url', 'https://127.0.0.1:9/api'] });
  try {
    await client.must({ cmd: 'advance', seconds: 0.5 });
    assert.equal((await client.must({ cmd: 'node', path: 'MainGame/UiCover' })).node.active, true);
    assert.equal((await client.must({ cmd: 'node', path: 'MainGame/UiCover/imgSpinner' })).node.active, true);
    await client.must({ cmd: 'screenshot', file });
    assert.ok(existsSync(file) && statSync(file).size > 1000);
  } finally {
    await client.close();
  }
});
