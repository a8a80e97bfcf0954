// The test relay itself (relay.mjs), against a plain TCP echo server: bytes keep their order under
// jitter and arrive no sooner than the delay, a stall holds them for its time, a cut resets both
// sides. No client and no service: a second or two.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import net from 'node:net';
import { startRelay } from './relay.mjs';

async function echoServer() {
  const sockets = new Set();
  const srv = net.createServer((s) => {
    sockets.add(s);
    s.on('error', () => {});
    s.on('close', () => sockets.delete(s));
    s.pipe(s);
  });
  await new Promise((r) => srv.listen(0, '127.0.0.1', r));
  const url = `https://127.0.0.1:${srv.address().port}/`;
  return { urls: { socket: url, api: url, room: url }, sockets, stop: () => new Promise((r) => srv.close(r)) };
}

function connect(relayUrl) {
  const u = new URL(relayUrl);
  const s = net.connect({ host: u.hostname, port: Number(u.port) });
  const got = [];
  s.on('data', (d) => got.push({ at: Date.now(), text: d.toString() }));
  const closed = new Promise((r) => s.on('close', r));
  s.on('error', () => {});
  return new Promise((resolve) => s.on('connect', () => resolve({ s, got, closed })));
}

const until = async (pred, ms = 3000) => {
  const t0 = Date.now();
  while (!pred()) {
    if (Date.now() - t0 > ms) throw new Error('timed out');
    await new Promise((r) => setTimeout(r, 5));
  }
};

test('the relay delays with jitter in order, stalls every byte for its time, and cuts every connection', async () => {
  const echo = await echoServer();
  const relay = await startRelay({ ...echo.urls }, { delayMs: [20, 60] });
  try {
    const { s, got } = await connect(relay.server.socket);
    const t0 = Date.now();
    for (let i = 0; i < 30; i += 1) s.write(`${i};`);
    await until(() => got.map((g) => g.text).join('').split(';').length > 30);
    assert.equal(got.map((g) => g.text).join(''), Array.from({ length: 30 }, (_, i) => `${i};`).join(''), 'order kept');
    assert.ok(got[0].at - t0 >= 40, 'each way waited at least its delay');

    relay.setDelay(0);
    got.length = 0;
    const stalled = Date.now();
    relay.stall(300);
    s.write('x');
    await until(() => got.length > 0);
    assert.ok(got[0].at - stalled >= 290, `held for the stall (${got[0].at - stalled} ms)`);

    const second = await connect(relay.server.api);
    assert.equal(relay.connections(), 2);
    assert.equal(relay.cut(), 2);
    await Promise.all([second.closed, until(() => s.destroyed || s.readyState === 'closed')]);
    await until(() => echo.sockets.size === 0);
  } finally {
    await relay.stop();
    await echo.stop();
  }
});
