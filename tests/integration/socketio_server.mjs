// A real Socket.IO server for the client's conformance tests, over TLS on 127.0.0.1.
//   node socketio_server.mjs --version 4|2 --cert server.pem --key server.key [--port 0]
//        [--ping-interval ms] [--ping-timeout ms]
// Prints "READY <port>" once listening. Events: "rpc" answers "rpc_ret" with the same object;
// "push" n sends n "notify" events {"e":"seq","i":k}; "binary" echoes its arguments as
// "binary_ret"; "kick" disconnects the client from the server side; "ack" acknowledges.
import { createRequire } from 'node:module';
import fs from 'node:fs';
import https from 'node:https';

const require = createRequire(import.meta.url);
const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];

const version = args.version || '4';
const options = {
  pingInterval: Number(args['ping-interval'] || 25000),
  pingTimeout: Number(args['ping-timeout'] || 20000),
};
const server = https.createServer({ cert: fs.readFileSync(args.cert), key: fs.readFileSync(args.key) });
let io;
if (version === '2') {
  io = require('socket.io-v2')(server, options);
} else {
  const { Server } = require('socket.io');
  io = new Server(server, options);
}

io.on('connection', (socket) => {
  socket.on('rpc', (body) => socket.emit('rpc_ret', body));
  socket.on('push', (n) => {
    for (let i = 0; i < n; i++) socket.emit('notify', { e: 'seq', i });
  });
  socket.on('binary', (...items) => socket.emit('binary_ret', ...items));
  socket.on('kick', () => socket.disconnect(true));
  socket.on('ack', (value, done) => done(value));
});

server.listen(Number(args.port || 0), '127.0.0.1', () => {
  process.stdout.write(`READY ${server.address().port}\n`);
});
