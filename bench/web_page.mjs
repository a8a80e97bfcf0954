// The page's figures in headless Chromium against the local service: its transfer size (gzip),
// the time from navigation to the login screen's first frame (median of N cold starts, each in a
// new browser profile, so nothing is cached), a Shan table's frames (whole, and update and layout
// alone during the deal and the payout; natively too, for comparison) and the wasm heap after some
// Shan rounds. Needs `scripts/build web` (and `scripts/build dev` for the native client).
// --table-starts N plays the rounds in N browsers, each new (nothing compiled or cached), and
// prints the deal's slowest update and layout of each; --page-only leaves out the native client.
//   node bench/web_page.mjs [--starts 5] [--rounds 10] [--table-starts 1] [--page-only]
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { startBrowser, webDir } from '../tests/e2e/web/browser.mjs';
import { startClient, startServer } from '../tests/e2e/harness.mjs';

const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? Number(process.argv[i + 1]) : fallback;
};
const starts = arg('--starts', 5);
const rounds = arg('--rounds', 10);
const tableStarts = arg('--table-starts', 1);
const withNative = !process.argv.includes('--page-only');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const TABLE = 'MainGame/UiGame/CanvasGame/';

let total = 0;
for (const f of ['client.html', 'client.js', 'client.wasm', 'client.data', 'warm_up.js']) {
  const gz = gzipSync(readFileSync(path.join(webDir, f)), { level: 9 }).length;
  total += gz;
  console.log(`transfer ${f}: ${(gz / 1e6).toFixed(3)} MB gzip`);
}
console.log(`transfer total: ${(total / 1e6).toFixed(3)} MB gzip`);

const server = await startServer({ fast: true, seed: 7, extraArgs: ['--web-dir', webDir] });
const url = (args) => {
  const q = new URLSearchParams({ socket: server.socket, api: server.api, room: server.room, args });
  return `${new URL(server.socket).origin}/play/client.html?${q}`;
};
const shown = async (page, target) => (await page.send({ cmd: 'waitfor', ...target, timeout: 0 }).catch(() => ({ ok: false }))).ok;
async function until(page, target, ms = 30000) {
  for (const end = Date.now() + ms; Date.now() < end; await sleep(10)) if (await shown(page, target)) return;
  throw new Error(`${JSON.stringify(target)} not shown`);
}

// Signs in, sits at a Shan table and plays `rounds` rounds; prints the frames' figures. `page` is
// the page or the native client: the same automation lines.
async function shanFrames(page, what) {
  await until(page, { name: 'UiLogin' });
  await page.must({ cmd: 'type', name: 'fieldUserId', text: 'demo01' });
  await page.must({ cmd: 'type', name: 'fieldPassword', text: 'demo1234' });
  await page.must({ cmd: 'click', name: 'btnLogin' });
  await until(page, { name: 'UiLobby' });
  for (const end = Date.now() + 5000; Date.now() < end; await sleep(200)) {
    if (await shown(page, { path: 'MainGame/PanelPopup/popUpWindow/btnOk' })) {
      await page.must({ cmd: 'click', path: 'MainGame/PanelPopup/popUpWindow/btnOk' });
      break;
    }
  }
  await sleep(1000);
  await page.must({ cmd: 'click', name: 'roomLevelButtons_0' });
  await until(page, { path: 'MainGame/UiGame' });
  let last = await page.must({ cmd: 'stats' });  // the slowest frame counts from here
  const first = last;
  let started = 0;
  let slowest = 0;
  // Update and layout apart from drawing, by the table's phase: the deal (from the first card
  // pushed) and the payout (from the winners' result) are its busiest animations. A stretch
  // between two stats counts for the phase it began in and any it entered.
  // The first round apart: it draws each picture on its first use (card faces, chips).
  const phases = {};
  for (const name of ['deal', 'payout', 'other'])
    for (const when of ['round 1', 'later rounds']) phases[`${name}, ${when}`] = { slowest: 0, seconds: 0, frames: 0 };
  let phase = 'other';
  const phaseOf = (text) => (text.startsWith('push_card ') || text.startsWith('Call Deal Card') ? 'deal'
    : text.startsWith('winner_result ') || text.startsWith('Winner Result') ? 'payout'
      : text === 'Start Round' || text.startsWith('Ante : ') ? 'other' : null);
  const deadline = Date.now() + rounds * 60000;
  while (started <= rounds && Date.now() < deadline) {
    const lines = (await page.must({ cmd: 'log' })).lines;
    started += lines.filter((l) => l.text === 'Start Round').length;
    const touched = new Set([phase]);
    for (const l of lines) {
      const p = phaseOf(l.text);
      if (p) touched.add((phase = p));
    }
    if (await shown(page, { path: TABLE + 'betPanel/betPanel' })) await page.send({ cmd: 'click', path: TABLE + 'betPanel/betPanel/btnBet' });
    if (await shown(page, { path: TABLE + 'dragCardPanel/dragCard' })) {
      await sleep(1400);
      await page.send({ cmd: 'drag', path: TABLE + 'dragCardPanel/dragCard', dx: 220, dy: 0, seconds: 0.3 });
    }
    if (await shown(page, { path: TABLE + 'drawCheckPanel' })) await page.send({ cmd: 'click', path: TABLE + 'drawCheckPanel/OnClickDrawCheckCard_0' });
    const stats = await page.must({ cmd: 'stats' });
    slowest = Math.max(slowest, stats.slowestFrameMs);
    for (const t of touched) {
      const p = `${t}, ${started >= 2 ? 'later rounds' : 'round 1'}`;
      phases[p].slowest = Math.max(phases[p].slowest, stats.slowestUpdateMs);
      phases[p].seconds += stats.updateSeconds - last.updateSeconds;
      phases[p].frames += stats.clientFrames - last.clientFrames;
    }
    last = stats;
    await sleep(100);
  }
  const stats = await page.must({ cmd: 'stats' });
  const frames = stats.clientFrames - first.clientFrames;
  console.log(`${what}: slowest frame ${slowest.toFixed(2)} ms (the whole frame: input, update, layout and drawing), mean ${(1000 * (stats.frameSeconds - first.frameSeconds) / frames).toFixed(3)} ms over ${frames} frames`);
  console.log(`${what}: update and layout alone, mean ${(1000 * (stats.updateSeconds - first.updateSeconds) / frames).toFixed(3)} ms a frame`);
  for (const [name, p] of Object.entries(phases))
    console.log(`  during ${name}: slowest ${p.slowest.toFixed(2)} ms, mean ${(1000 * p.seconds / Math.max(1, p.frames)).toFixed(3)} ms over ${p.frames} frames`);
  return { rounds: Math.max(0, started - 1), phases };
}

try {
  const times = [];
  for (let i = 0; i < starts; i++) {
    const browser = await startBrowser({ server });
    try {
      const page = await browser.open('about:blank');
      const t0 = Date.now();
      await page.call('Page.navigate', { url: url('--automation') });
      await until(page, { name: 'UiLogin' });
      times.push(Date.now() - t0);
    } finally {
      await browser.close();
    }
  }
  times.sort((a, b) => a - b);
  console.log(`navigation to the login screen: median ${times[times.length >> 1]} ms of ${starts} cold starts (${times.join(', ')} ms)`);

  const deals = { 'round 1': [], 'later rounds': [] };
  for (let i = 0; i < tableStarts; i++) {
    const browser = await startBrowser({ server });
    try {
      const page = await browser.open(url('--automation'));
      const { rounds: done, phases } = await shanFrames(page, 'Shan table in the page');
      for (const when of Object.keys(deals)) deals[when].push(phases[`deal, ${when}`].slowest);
      const heap = await page.evaluate('HEAP8.length');
      console.log(`wasm heap after ${done} Shan rounds: ${(heap / 1048576).toFixed(1)} MB`);
    } finally {
      await browser.close();
    }
  }
  if (tableStarts > 1) {
    for (const [when, all] of Object.entries(deals))
      console.log(`the deal's slowest update and layout, ${when}, over ${tableStarts} browsers: ${all.map((v) => v.toFixed(2)).join(', ')} ms (the most ${Math.max(...all).toFixed(2)} ms)`);
  }
  // The same rounds in the native client (headless, real clock) against a service of its own.
  if (withNative) {
    const nativeServer = await startServer({ fast: true, seed: 7 });
    const native = await startClient({ server: nativeServer, virtualClock: false });
    try {
      await shanFrames(native, 'Shan table natively');
    } finally {
      await native.close();
      await nativeServer.stop();
    }
  }
} finally {
  await server.stop();
}
