// The windowed client driven the way a player drives it: a real window on a virtual X display
// (Xvfb), real pointer and key events from xdotool, through SDL's event path (the letterbox
// mapping, focus, text input). The automation protocol only reads where things are and what they
// show; it never presses anything. Where to click comes from the node's centre in design units,
// the window's geometry and the letterbox, recomputed before every click since the window is
// resized on the way (bars above and below, then beside).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { startServer, startClient, startDisplay } from './harness.mjs';

const run = promisify(execFile);

const POPUP = 'MainGame/PanelPopup/popUpWindow/';
const LOBBY = 'MainGame/UiLobby/';
const SETTINGS = LOBBY + 'Panels/panelSetting/Window/';

/// xdotool on `display`; resolves with its standard output. A missing xdotool fails the test.
async function xdotool(display, ...args) {
  try {
    // --sync waits for the window: a window that never comes fails the test rather than hangs it.
    const { stdout } = await run('xdotool', args, { env: { ...process.env, DISPLAY: display.name }, timeout: 20000 });
    return stdout;
  } catch (e) {
    if (e.code === 'ENOENT') throw new Error('cannot run xdotool (scripts/setup installs xdotool)');
    throw e;
  }
}

/// Where a design point lands in the window: the picture keeps its aspect, centred, bars on the
/// long side (what the renderer does to the window it is given).
function letterbox(design, window) {
  const scale = Math.min(window.width / design.width, window.height / design.height);
  const w = design.width * scale, h = design.height * scale;
  const x0 = (window.width - w) / 2, y0 = (window.height - h) / 2;
  return (p) => ({ x: Math.round(x0 + p[0] * scale), y: Math.round(y0 + p[1] * scale) });
}

async function player(display, client) {
  const wid = (await xdotool(display, 'search', '--sync', '--pid', String(client.process.pid))).trim().split('\n')[0];
  assert.match(wid, /^\d+$/, 'the client has a window');
  // No window manager on the display: the window takes the keyboard when told to.
  await xdotool(display, 'windowfocus', '--sync', wid);

  // A node by path ("MainGame/UiLobby/...") or, where unique, by name.
  const node = async (n) => (await client.must({ cmd: 'node', ...(n.includes('/') ? { path: n } : { name: n }) })).node;
  const geometry = async () => {
    const out = await xdotool(display, 'getwindowgeometry', '--shell', wid);
    const v = Object.fromEntries(out.trim().split('\n').map((l) => l.split('=')));
    return { width: Number(v.WIDTH), height: Number(v.HEIGHT) };
  };
  // Layout groups place their children when a frame is drawn, and a resized window is seen at
  // the next frame: give the client a few frames before reading places.
  const settle = () => client.must({ cmd: 'wait', seconds: 0.15 });

  return {
    wid,
    node,
    geometry,
    settle,
    async resize(width, height) {
      await xdotool(display, 'windowsize', '--sync', wid, String(width), String(height));
      assert.deepEqual(await geometry(), { width, height });
      await settle();
    },
    /// Presses and releases the left button at the centre of node `n`. Its screen's root (the
    /// second part of its path, after the scene) spans the design size.
    async click(n) {
      const target = await node(n);
      assert.equal(target.active, true, `${n} is shown`);
      const root = await node(target.path.split('/').slice(0, 2).join('/'));
      const design = { width: root.size[0], height: root.size[1] };
      const at = letterbox(design, await geometry())(target.center);
      await xdotool(display, 'mousemove', '--window', wid, String(at.x), String(at.y),
        'sleep', '0.05', 'mousedown', '1', 'sleep', '0.05', 'mouseup', '1');
      await settle();
    },
    async type(text) {
      await xdotool(display, 'type', '--delay', '20', text);
      await settle();
    },
  };
}

test('letterbox maps design points into the window for bars either way', () => {
  const design = { width: 720, height: 1280 };
  const cases = [
    { window: { width: 360, height: 640 }, point: [720, 1280], expected: { x: 360, y: 640 } },  // no bars
    { window: { width: 400, height: 1000 }, point: [0, 0], expected: { x: 0, y: 144 } },        // above and below
    { window: { width: 1000, height: 800 }, point: [360, 640], expected: { x: 500, y: 400 } },   // beside
    { window: { width: 1000, height: 800 }, point: [0, 1280], expected: { x: 275, y: 800 } },
  ];
  for (const c of cases) assert.deepEqual(letterbox(design, c.window)(c.point), c.expected, JSON.stringify(c));
});

test('a player signs in with the mouse and keyboard, opens the settings panel and closes it', async () => {
  const display = await startDisplay();
  const server = await startServer({ fast: true, seed: 1 });
  const client = await startClient({ server, display, virtualClock: false });
  try {
    await client.must({ cmd: 'waitfor', name: 'UiLogin', timeout: 30 });
    const p = await player(display, client);
    await p.resize(400, 1000);  // narrower than the picture: bars above and below

    await p.click('fieldUserId');
    await p.type('Demo01');
    await p.click('fieldPassword');
    await p.type('demo1234');
    assert.equal((await client.must({ cmd: 'node', name: 'fieldUserId' })).node.text, 'Demo01');
    assert.equal((await client.must({ cmd: 'node', name: 'fieldPassword' })).node.text, 'demo1234');
    await p.click('btnLogin');
    await client.must({ cmd: 'waitfor', name: 'UiLobby', timeout: 30 });

    await p.resize(1000, 800);  // wider than the picture: bars beside it
    // The first show of the lobby raises the hall notice: closed with its OK button.
    if ((await client.send({ cmd: 'waitfor', path: POPUP + 'btnOk', timeout: 3 })).ok) {
      await p.settle();
      await p.click(POPUP + 'btnOk');
      await client.must({ cmd: 'waitfor', path: 'MainGame/PanelPopup/imgDimmer', active: false, timeout: 10 });
    }
    await p.click('OnClickSetting');
    await client.must({ cmd: 'waitfor', path: SETTINGS + 'btnClose', timeout: 5 });
    assert.equal((await p.node(SETTINGS + 'tmpPlayerUid')).text, 'User Id : demo01');
    await p.settle();
    await p.click(SETTINGS + 'btnClose');
    await client.must({ cmd: 'waitfor', name: 'panelSetting', active: false, timeout: 5 });
    assert.equal((await p.node(LOBBY.slice(0, -1))).active, true, 'back in the lobby');
  } finally {
    await client.close();
    await server.stop();
    await display.stop();
  }
});
