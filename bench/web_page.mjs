// The page's figures in headless Chromium against the local service: its transfer size (gzip),
// the time from navigation to the login screen's first frame (median of N cold starts, each in a
// new browser profile, so nothing is cached), the slowest frame of a Shan table and the wasm heap
// after some Shan rounds. Needs `scripts/build web`.
//   node bench/web_page.mjs [--starts 5] [--rounds 10]
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { startBrowser, webDir } from '../tests/e2e/web/browser.mjs';
import { startServer } from '../tests/e2e/harness.mjs';

const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? Number(process.argv[i + 1]) : fallback;
};
const starts = arg('--starts', 5);
const rounds = arg('--rounds', 10);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const TABLE = 'MainGame/UiGame/CanvasGame/';

let total = 0;
for (const f of ['client.html', 'client.js', 'client.wasm', 'client.data']) {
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

  const browser = await startBrowser({ server });
  try {
    const page = await browser.open(url('--automation'));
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
    await page.must({ cmd: 'stats' });  // the slowest frame counts from here
    let started = 0;
    let slowest = 0;
    const deadline = Date.now() + rounds * 60000;
    while (started <= rounds && Date.now() < deadline) {
      started += (await page.must({ cmd: 'log' })).lines.filter((l) => l.text === 'Start Round').length;
      if (await shown(page, { path: TABLE + 'betPanel/betPanel' })) await page.send({ cmd: 'click', path: TABLE + 'betPanel/betPanel/btnBet' });
      if (await shown(page, { path: TABLE + 'dragCardPanel/dragCard' })) {
        await sleep(1400);
        await page.send({ cmd: 'drag', path: TABLE + 'dragCardPanel/dragCard', dx: 220, dy: 0, seconds: 0.3 });
      }
      if (await shown(page, { path: TABLE + 'drawCheckPanel' })) await page.send({ cmd: 'click', path: TABLE + 'drawCheckPanel/OnClickDrawCheckCard_0' });
      const stats = await page.must({ cmd: 'stats' });
      slowest = Math.max(slowest, stats.slowestFrameMs);
      await sleep(250);
    }
    const done = Math.max(0, started - 1);
    const stats = await page.must({ cmd: 'stats' });
    console.log(`Shan table: slowest frame ${slowest.toFixed(2)} ms (the whole frame: input, update, layout and drawing), mean ${(1000 * stats.frameSeconds / stats.clientFrames).toFixed(2)} ms over ${stats.clientFrames} frames`);
    const heap = await page.evaluate('HEAP8.length');
    console.log(`wasm heap after ${done} Shan rounds: ${(heap / 1048576).toFixed(1)} MB`);
  } finally {
    await browser.close();
  }
} finally {
  await server.stop();
}
