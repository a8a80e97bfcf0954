// The reference measurement: the official socket.io-client 4 on node, same sender, same work per
// event (read the payload's "e"). Prints one JSON line.
//   node socketio_node_client.mjs --url URL --ca ca.pem --events N --rtt M
// With --sink 1 it measures the sender instead: a bare TLS WebSocket that only counts the frames
// (no decoding, no decryption beyond TLS), so it shows the most the sender can push.
import { createRequire } from 'node:module';
import crypto from 'node:crypto';
import fs from 'node:fs';
import tls from 'node:tls';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '..', 'tests', 'integration', 'package.json'));
const { io } = require('socket.io-client');

const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const events = Number(args.events), rtt = Number(args.rtt);
/// User and system time since `since` (a process.cpuUsage()) over `count` events, in microseconds.
function cpuPerEvent(since, count) {
  const { user, system } = process.cpuUsage(since);
  return Number(((user + system) / Math.max(count, 1)).toFixed(3));
}

if (args.sink) {
  const url = new URL(args.url);
  const socket = tls.connect({ host: url.hostname, port: Number(url.port), ca: fs.readFileSync(args.ca) });
  await new Promise((resolve, reject) => { socket.once('secureConnect', resolve); socket.once('error', reject); });
  const clientFrame = (text) => {
    const body = Buffer.from(text);
    const key = crypto.randomBytes(4);
    const masked = Buffer.from(body.map((b, i) => b ^ key[i & 3]));
    return Buffer.concat([Buffer.from([0x81, 0x80 | body.length]), key, masked]);
  };
  socket.write(`GET ${url.pathname}?EIO=4&transport=websocket HTTP/1.1\r\nHost: ${url.host}\r\nUpgrade: websocket\r\n` +
    `Connection: Upgrade\r\nSec-WebSocket-Key: ${crypto.randomBytes(16).toString('base64')}\r\nSec-WebSocket-Version: 13\r\n\r\n`);
  let pending = Buffer.alloc(0), upgraded = false, frames = 0, t0 = 0n, cpu0 = null;
  const target = events + 2;  // the open packet and the namespace's connect come first
  await new Promise((resolve) => {
    socket.on('data', (chunk) => {
      pending = pending.length ? Buffer.concat([pending, chunk]) : chunk;
      if (!upgraded) {
        const end = pending.indexOf('\r\n\r\n');
        if (end < 0) return;
        upgraded = true;
        pending = pending.subarray(end + 4);
        socket.write(clientFrame('40'));
        socket.write(clientFrame(`42["start",${events}]`));
        t0 = process.hrtime.bigint();
        cpu0 = process.cpuUsage();
      }
      let at = 0;
      while (pending.length - at >= 2) {
        let len = pending[at + 1] & 0x7f, header = 2;
        if (len === 126) { if (pending.length - at < 4) break; len = pending.readUInt16BE(at + 2); header = 4; }
        else if (len === 127) { if (pending.length - at < 10) break; len = Number(pending.readBigUInt64BE(at + 2)); header = 10; }
        if (pending.length - at < header + len) break;
        at += header + len;
        frames++;
      }
      pending = pending.subarray(at);
      if (frames >= target) resolve();
    });
  });
  const seconds = Number(process.hrtime.bigint() - t0) / 1e9;
  console.log(JSON.stringify({ client: 'sink', events_per_s: Math.round(events / seconds), cpu_us_per_event: cpuPerEvent(cpu0, events) }));
  process.exit(0);
}

// The JS client reads a URL's path as the namespace: give it the origin and the path separately.
const url = new URL(args.url);
const socket = io(url.origin, { path: url.pathname, transports: ['websocket'], ca: fs.readFileSync(args.ca), reconnection: false });
await new Promise((resolve, reject) => { socket.once('connect', resolve); socket.once('connect_error', reject); });

let received = 0, looks = 0;
const t0 = process.hrtime.bigint();
const cpu0 = process.cpuUsage();
await new Promise((resolve) => {
  socket.on('notify', (payload) => {
    if (payload.e === 'look') looks++;
    if (++received === events) resolve();
  });
  socket.emit('start', events);
});
const seconds = Number(process.hrtime.bigint() - t0) / 1e9;
const cpu = cpuPerEvent(cpu0, received);

const samples = [];
for (let i = 0; i < rtt; i++) {
  const start = process.hrtime.bigint();
  await new Promise((resolve) => { socket.once('rpc_ret', resolve); socket.emit('rpc', { f: 'look', seq: i }); });
  samples.push(Number(process.hrtime.bigint() - start) / 1000);
}
samples.sort((a, b) => a - b);
socket.close();
const pick = (q) => samples[Math.min(samples.length - 1, Math.floor(q * samples.length))];
console.log(JSON.stringify({ client: 'node', events_per_s: Math.round(received / seconds), cpu_us_per_event: cpu, looks,
  rss_peak_kb: process.resourceUsage().maxRSS, rtt_p50_us: Math.round(pick(0.5)), rtt_p99_us: Math.round(pick(0.99)) }));
process.exit(0);
