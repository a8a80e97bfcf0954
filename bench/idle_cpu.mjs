// CPU time of the windowed client while the player looks at a screen where little or nothing
// moves: the login screen, the lobby (its rolling notice runs) and a Shan table between rounds.
// The client runs in a real window on a virtual X display (Xvfb, Mesa's software renderer) on
// the real clock, against the local service at its normal pace; CPU time is read from
// /proc/<pid>/stat (user + system) of the client and of the X server.
//
//   node bench/idle_cpu.mjs                       # build/dev/app/client, 10 s per screen
//   node bench/idle_cpu.mjs --client PATH --seconds 5
//   node bench/idle_cpu.mjs --short               # 3 s per screen, no table (CI)
//
// Prints one line per screen: "<screen>: client N.N% of one core, X server N.N%". Exits non-zero
// when the screen where nothing moves (login) costs more than --max-idle percent (default 5); the
// lobby and the table run their rolling notices, so they are reported only.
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
    'max-idle': { type: 'string', default: '5' },
  },
});
if (opt.client) process.env.CLIENT_BIN = path.resolve(opt.client);
// The harness reads CLIENT_BIN when it is loaded.
const { startServer, startClient, startDisplay } = await import(path.join(here, '..', 'tests', 'e2e', 'harness.mjs'));

const seconds = opt.short ? 3 : Number(opt.seconds);
const ticksPerSecond = 100;  // USER_HZ on Linux

function cpuSeconds(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return (Number(fields[11]) + Number(fields[12])) / ticksPerSecond;  // utime, stime
}

/// CPU of the client and the X server over `secs` of wall time, as percent of one core.
async function measure(client, display, secs) {
  const c0 = cpuSeconds(client.process.pid), x0 = cpuSeconds(display.process.pid), t0 = performance.now();
  await new Promise((r) => setTimeout(r, secs * 1000));
  const wall = (performance.now() - t0) / 1000;
  return {
    client: (100 * (cpuSeconds(client.process.pid) - c0)) / wall,
    x: (100 * (cpuSeconds(display.process.pid) - x0)) / wall,
  };
}

const settle = (secs) => new Promise((r) => setTimeout(r, secs * 1000));
const report = (screen, m) => console.log(`${screen}: client ${m.client.toFixed(1)}% of one core, X server ${m.x.toFixed(1)}%`);

const display = await startDisplay();
const server = await startServer({ fast: false, seed: 1 });
const client = await startClient({ server, display, virtualClock: false });
let failed = false;
try {
  await client.must({ cmd: 'waitfor', name: 'UiLogin', timeout: 30 });
  await settle(1);
  const login = await measure(client, display, seconds);
  report('login', login);
  if (login.client > Number(opt['max-idle'])) {
    console.log(`idle_cpu: the login screen costs more than ${opt['max-idle']}% of one core`);
    failed = true;
  }

  await client.must({ cmd: 'type', name: 'fieldUserId', text: 'demo01' });
  await client.must({ cmd: 'type', name: 'fieldPassword', text: 'demo1234' });
  await client.must({ cmd: 'click', name: 'btnLogin' });
  await client.must({ cmd: 'waitfor', name: 'UiLobby', timeout: 30 });
  const popupOk = 'MainGame/PanelPopup/popUpWindow/btnOk';
  if ((await client.send({ cmd: 'waitfor', path: popupOk, timeout: 3 })).ok) await client.must({ cmd: 'click', path: popupOk });
  await settle(2);  // the coin labels finish counting
  report('lobby', await measure(client, display, seconds));

  if (!opt.short) {
    // Between rounds: the service's "gameover" and "ready" phases (2 s and 3 s) before each
    // round's "Start Round"; CPU is sampled every 0.1 s and the 4 s before each start (but the
    // first, which follows the sit-down) are summed over three gaps.
    await client.must({ cmd: 'click', name: 'roomLevelButtons_0' });
    await client.must({ cmd: 'waitfor', path: 'MainGame/UiGame', timeout: 30 });
    const samples = [];
    const total = { client: 0, x: 0, wall: 0 };
    let starts = 0, gaps = 0;
    const deadline = Date.now() + 240000;
    while (gaps < 3 && Date.now() < deadline) {
      samples.push({ t: performance.now() / 1000, c: cpuSeconds(client.process.pid), x: cpuSeconds(display.process.pid) });
      const { lines } = await client.must({ cmd: 'log' });
      if (lines.some((l) => l.text === 'Start Round') && starts++ > 0) {
        const now = samples.at(-1).t;
        const from = samples.findLast((s) => s.t <= now - 4.2), to = samples.findLast((s) => s.t <= now - 0.3);
        if (from && to && to.t > from.t) {
          total.wall += to.t - from.t;
          total.client += to.c - from.c;
          total.x += to.x - from.x;
          gaps++;
        }
      }
      await settle(0.1);
    }
    if (gaps === 0) throw new Error('no round ended at the table within 4 minutes');
    const table = { client: (100 * total.client) / total.wall, x: (100 * total.x) / total.wall };
    report(`table between rounds (${gaps} gaps, ${total.wall.toFixed(1)} s)`, table);
  }
} finally {
  await client.close();
  await server.stop();
  await display.stop();
}
process.exit(failed ? 1 : 0);
