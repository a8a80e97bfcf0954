// CPU time of the windowed client while the player looks at a screen where little moves: the
// login screen (nothing), the lobby (its rolling notice) and, with --tables, a Shan table in fast
// mode with rounds back to back (cards, chips, countdown rings and counting labels), a BuGyi and a
// Tiger and Dragon table the same way, and the slot machine at rest. The client runs in a real
// window on a virtual X display (Xvfb) on the real clock, against the local service; CPU time is
// read from /proc/<pid>/stat (user + system, every thread: Mesa's llvmpipe draws on threads of
// the client) of the client and of the X server.
//
//   node bench/idle_cpu.mjs                       # build/dev/app/client, 10 s per screen
//   node bench/idle_cpu.mjs --client PATH --seconds 20 --renderer software --pin 5 --tables
//   node bench/idle_cpu.mjs --short               # 3 s per screen, no table (CI)
//
// --renderer: "default" (SDL's choice: OpenGL where there is one, Mesa's llvmpipe under Xvfb),
// "opengl", or "software" (SDL_RENDER_DRIVER=software with SDL_FRAMEBUFFER_ACCELERATION=0: SDL's
// software renderer on the window's own surface, no GL anywhere). --pin CORE starts the client
// under `taskset -c CORE` (llvmpipe then draws on one thread, as on a one-core share).
//
// Prints one line per screen: "<screen>: client N.N% of one core (N.NN ms a present, N presents
// a second, N% of the window drawn a present), X server N.N%". Exits non-zero when the login
// screen, where nothing moves, costs more than --max-idle percent (default 5).
import { readFileSync } from 'node:fs';
import { parseArgs } from 'node:util';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const { values: opt } = parseArgs({
  options: {
    client: { type: 'string' },
    seconds: { type: 'string', default: '10' },
    short: { type: 'boolean', default: false },
    tables: { type: 'boolean', default: false },
    renderer: { type: 'string', default: 'default' },
    pin: { type: 'string' },
    'max-idle': { type: 'string', default: '5' },
  },
});
if (opt.client) process.env.CLIENT_BIN = path.resolve(opt.client);
// The harness reads CLIENT_BIN when it is loaded.
const { startServer, startClient, startDisplay } = await import(path.join(here, '..', 'tests', 'e2e', 'harness.mjs'));

const RENDERERS = {
  default: {},
  opengl: { SDL_RENDER_DRIVER: 'opengl' },
  software: { SDL_RENDER_DRIVER: 'software', SDL_FRAMEBUFFER_ACCELERATION: '0' },
};
if (!RENDERERS[opt.renderer]) {
  console.error(`idle_cpu: --renderer is one of ${Object.keys(RENDERERS).join(', ')}`);
  process.exit(2);
}
const seconds = opt.short ? 3 : Number(opt.seconds);
const ticksPerSecond = 100;  // USER_HZ on Linux
const POPUP_OK = 'MainGame/PanelPopup/popUpWindow/btnOk';

function cpuSeconds(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return (Number(fields[11]) + Number(fields[12])) / ticksPerSecond;  // utime, stime
}

const settle = (secs) => new Promise((r) => setTimeout(r, secs * 1000));

async function windowStats(client) {
  return client.must({ cmd: 'stats' });
}

/// CPU of the client and the X server over `secs` of wall time, as percent of one core, with
/// the presents made meanwhile.
async function measure(client, display, secs) {
  const s0 = await windowStats(client);
  const c0 = cpuSeconds(client.process.pid), x0 = cpuSeconds(display.process.pid), t0 = performance.now();
  await settle(secs);
  const wall = (performance.now() - t0) / 1000;
  const cpu = cpuSeconds(client.process.pid) - c0;
  const s1 = await windowStats(client);
  // A build without the window's present counts reports CPU only.
  const presents = (s1.presents ?? 0) - (s0.presents ?? 0);
  const windowPixels = s1.windowPixels;
  return {
    client: (100 * cpu) / wall,
    x: (100 * (cpuSeconds(display.process.pid) - x0)) / wall,
    perPresent: presents ? (1000 * cpu) / presents : 0,
    presentsPerSecond: presents / wall,
    drawnShare: presents && windowPixels ? (100 * (s1.pixelsDrawn - s0.pixelsDrawn)) / presents / windowPixels : 0,
    partialShare: presents ? (100 * (s1.regionRedraws - s0.regionRedraws)) / presents : 0,
    known: s1.presents !== undefined,
  };
}

const report = (screen, m) =>
  console.log(`${screen}: client ${m.client.toFixed(1)}% of one core` + (m.known
    ? ` (${m.perPresent.toFixed(2)} ms a present, ${m.presentsPerSecond.toFixed(1)} presents a second, ` +
      `${m.drawnShare.toFixed(1)}% of the window drawn a present, ${m.partialShare.toFixed(0)}% of presents partial)`
    : '') + `, X server ${m.x.toFixed(1)}%`);

async function signIn(client) {
  await client.must({ cmd: 'waitfor', name: 'UiLogin', timeout: 30 });
  await client.must({ cmd: 'type', name: 'fieldUserId', text: 'demo01' });
  await client.must({ cmd: 'type', name: 'fieldPassword', text: 'demo1234' });
  await client.must({ cmd: 'click', name: 'btnLogin' });
  await client.must({ cmd: 'waitfor', name: 'UiLobby', timeout: 30 });
  if ((await client.send({ cmd: 'waitfor', path: POPUP_OK, timeout: 3 })).ok) await client.must({ cmd: 'click', path: POPUP_OK });
}

async function closePopup(client) {
  const ok = await client.send({ cmd: 'node', path: POPUP_OK });
  if (ok.ok && ok.node.active) await client.must({ cmd: 'click', path: POPUP_OK });
}

// Each table: how a player sits down from the lobby and how he goes back (as the end-to-end tests do).
const TABLES = [
  {
    name: 'Shan table, fast mode, rounds back to back',
    enter: ['roomLevelButtons_0'],
    screen: 'MainGame/UiGame',
    async leave(client) {
      const table = 'MainGame/UiGame/CanvasGame/';
      await closePopup(client);
      await client.must({ cmd: 'waitfor', path: table + 'btnLeaveRoom', timeout: 60 });
      await client.must({ cmd: 'click', path: table + 'btnLeaveRoom' });
    },
  },
  {
    name: 'BuGyi table, fast mode, rounds back to back',
    enter: ['btnBugyi', 'OnClickBuGyiGame_1'],
    screen: 'MainGame/UiBuGyi',
    async leave(client) {
      const table = 'MainGame/UiBuGyi/CanvasGame/';
      await closePopup(client);
      await client.must({ cmd: 'waitfor', path: table + 'btnGameMenu', timeout: 60 });
      // The card selection panel covers the menu while it is open: close it first.
      for (let tries = 0; !(await client.send({ cmd: 'click', path: table + 'btnGameMenu' })).ok; ++tries) {
        if (tries > 40) throw new Error('the BuGyi menu stays covered');
        await client.send({ cmd: 'click', path: table + 'CardSelectPanel/btnCloseCardSelect' });
        await client.must({ cmd: 'wait', seconds: 0.5 });
      }
      await client.must({ cmd: 'wait', seconds: 0.5 });
      await client.must({ cmd: 'click', path: table + 'gameMenuPanel/menuWindow/btnLeaveRoom' });
    },
  },
  {
    name: 'Tiger and Dragon table, fast mode, rounds back to back',
    enter: ['btnTigerDragon'],
    screen: 'MainGame/UiTigerAndDragon',
    async leave(client) {
      const table = 'MainGame/UiTigerAndDragon/CanvasTG/';
      await closePopup(client);
      await client.must({ cmd: 'click', path: table + 'btnGameMenu' });
      await client.must({ cmd: 'waitfor', path: table + 'gameMenuPanel/window', timeout: 5 });
      await client.must({ cmd: 'click', path: table + 'gameMenuPanel/window/btnLeaveRoom' });
    },
  },
];

const env = RENDERERS[opt.renderer];
const prefix = opt.pin ? ['taskset', '-c', opt.pin] : [];
const display = await startDisplay();
// The tables' rounds back to back: the service's fast mode (its countdowns 10x shorter).
const server = await startServer({ fast: opt.tables, seed: 1 });
const client = await startClient({ server, display, virtualClock: false, env, prefix });
let failed = false;
try {
  await client.must({ cmd: 'waitfor', name: 'UiLogin', timeout: 30 });
  await settle(1);
  console.log(`renderer ${opt.renderer}${opt.pin ? `, client pinned to core ${opt.pin}` : ''}, ${seconds} s a screen`);
  const login = await measure(client, display, seconds);
  report('login', login);
  if (login.client > Number(opt['max-idle'])) {
    console.log(`idle_cpu: the login screen costs more than ${opt['max-idle']}% of one core`);
    failed = true;
  }

  await signIn(client);
  await settle(2);  // the coin labels finish counting
  report('lobby (rolling notice)', await measure(client, display, seconds));

  if (opt.tables && !opt.short) {
    for (const t of TABLES) {
      for (const name of t.enter) await client.must({ cmd: 'click', name });
      await client.must({ cmd: 'waitfor', path: t.screen, timeout: 30 });
      await settle(3);  // seated, the first round under way
      report(t.name, await measure(client, display, seconds));
      await t.leave(client);
      await client.must({ cmd: 'waitfor', name: 'UiLobby', timeout: 90 });
      await settle(3);  // the lobby asks for the balance and counts its label
    }
    // The slot machine at rest: its lamps and idle animations, no spin.
    await client.must({ cmd: 'click', name: 'btnSlot3x3' });
    await client.must({ cmd: 'waitfor', path: '2_Slot_3X5/SlotMachine/Controls/btnSpin', timeout: 30 });
    await settle(3);
    report('slot machine at rest', await measure(client, display, seconds));
  }
} finally {
  await client.close();
  await server.stop();
  await display.stop();
}
process.exit(failed ? 1 : 0);
