// The reference measurement: the official socket.io-client 4 on node, same sender, same work per
// event (read the payload's "e"). Prints one JSON line.
//   node socketio_node_client.mjs --url URL --ca ca.pem --events N --rtt M
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '..', 'tests', 'integration', 'package.json'));
const { io } = require('socket.io-client');

const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const events = Number(args.events), rtt = Number(args.rtt);

// The JS client reads a URL's path as the namespace: give it the origin and the path separately.
const url = new URL(args.url);
const socket = io(url.origin, { path: url.pathname, transports: ['websocket'], ca: fs.readFileSync(args.ca), reconnection: false });
await new Promise((resolve, reject) => { socket.once('connect', resolve); socket.once('connect_error', reject); });

let received = 0, looks = 0;
const t0 = process.hrtime.bigint();
await new Promise((resolve) => {
  socket.on('notify', (payload) => {
    if (payload.e === 'look') looks++;
    if (++received === events) resolve();
  });
  socket.emit('start', events);
});
const seconds = Number(process.hrtime.bigint() - t0) / 1e9;

const samples = [];
for (let i = 0; i < rtt; i++) {
  const start = process.hrtime.bigint();
  await new Promise((resolve) => { socket.once('rpc_ret', resolve); socket.emit('rpc', { f: 'look', seq: i }); });
  samples.push(Number(process.hrtime.bigint() - start) / 1000);
}
samples.sort((a, b) => a - b);
socket.close();
const pick = (q) => samples[Math.min(samples.length - 1, Math.floor(q * samples.length))];
console.log(JSON.stringify({ client: 'node', events_per_s: Math.round(received / seconds), looks,
  rss_peak_kb: process.resourceUsage().maxRSS, rtt_p50_us: Math.round(pick(0.5)), rtt_p99_us: Math.round(pick(0.99)) }));
process.exit(0);
