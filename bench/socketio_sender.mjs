// The sending side of the Socket.IO client benchmark: Engine.IO 4 / Socket.IO 5 spoken by hand
// over a raw TLS WebSocket (the `ws` package), because a real Socket.IO server tops out far below
// what a client can take. Prints "READY <port>".
//   node socketio_sender.mjs --cert server.pem --key server.key
// Client events: "start" n  -> n "notify" events carrying a 1.5 KB table payload;
//                "rpc" obj  -> "rpc_ret" obj.
import { createRequire } from 'node:module';
import fs from 'node:fs';
import https from 'node:https';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '..', 'tests', 'integration', 'package.json'));
const { WebSocketServer } = require('ws');

const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];

// A table snapshot as the game pushes it: seats with players, coins, bets and cards.
function tablePayload() {
  const seats = [];
  for (let s = 0; s < 8; s++) {
    seats.push({ seat: s, uid: `10${s}2${s}7`, nickname: `player_${s}_name`, coins: 1250000 + s * 777,
      bet: 5000 * (s + 1), cards: [{ suit: s % 4, rank: (s * 3) % 13 + 1 }, { suit: (s + 1) % 4, rank: (s * 5) % 13 + 1 }],
      avatar: `ProfilePic/${s}`, status: s % 2 ? 'playing' : 'waiting' });
  }
  return { uid: '1002007', e: 'look', args: { room_id: '88231', room_type: 'shan10000', banker: 3, round: 17,
    state: 'betting', countdown: 12, jackpot: 98765432, seats } };
}
const notify = '42' + JSON.stringify(['notify', tablePayload()]);
process.stderr.write(`sender: notify frame is ${Buffer.byteLength(notify)} bytes\n`);

// The notify events as ready WebSocket frames (server frames are not masked), a batch of them in
// one buffer: written straight to the TLS socket, so the sender spends nothing per event and is
// not the limit of either client.
function serverFrame(text) {
  const body = Buffer.from(text);
  const header = body.length < 126 ? Buffer.from([0x81, body.length]) : Buffer.from([0x81, 126, body.length >> 8, body.length & 0xff]);
  return Buffer.concat([header, body]);
}
const kBatch = 64;
const notifyFrame = serverFrame(notify);
const notifyBatch = Buffer.concat(Array(kBatch).fill(notifyFrame));

const server = https.createServer({ cert: fs.readFileSync(args.cert), key: fs.readFileSync(args.key) });
const wss = new WebSocketServer({ server, path: '/socket.io/', perMessageDeflate: false });
wss.on('connection', (ws) => {
  ws.send('0{"sid":"bench","upgrades":[],"pingInterval":600000,"pingTimeout":600000,"maxPayload":1000000}');
  ws.on('message', (data, isBinary) => {
    if (isBinary) return;
    const text = data.toString();
    if (text === '40' || text.startsWith('40{')) return ws.send('40{"sid":"bench-nsp"}');
    if (text.startsWith('42["rpc",')) return ws.send('42["rpc_ret",' + text.slice(9));
    if (text.startsWith('42["start",')) {
      // Nothing else is sent through `ws` until the client has all the events, so writing the
      // socket directly keeps the frames whole and in order.
      const socket = ws._socket;
      let left = Number(text.slice(11, -1));
      const pump = () => {
        while (left > 0) {
          const n = Math.min(left, kBatch);
          left -= n;
          const more = socket.write(n === kBatch ? notifyBatch : notifyBatch.subarray(0, n * notifyFrame.length));
          if (!more) return socket.once('drain', pump);
        }
      };
      pump();
    }
  });
});
server.listen(0, '127.0.0.1', () => process.stdout.write(`READY ${server.address().port}\n`));
