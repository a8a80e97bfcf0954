// Wires the service together: storage, certificates, the three HTTPS listeners, the socket
// endpoint (socket.io 4, or 2 with --eio3), the lobby, the jackpot draw. start() resolves with
// the addresses for the READY line; stop() closes everything and gives pots and stakes back.

import fs from 'node:fs';
import https from 'node:https';
import path from 'node:path';
import { createRequire } from 'node:module';
import { Server as SocketServerV4 } from 'socket.io';
import { Store } from './db.js';
import { ensureCertificates } from './certs.js';
import { RealScheduler } from './clock.js';
import { Rng } from './rng.js';
import { Lobby } from './lobby.js';
import { Hub } from './hub.js';
import { Jackpot } from './jackpot.js';
import { PrivateRooms } from './private_rooms.js';
import { apiHandler, roomHandler, API_BASE } from './http_api.js';
import { allowPageOrigin, serveWebPage } from './web_page.js';

const require = createRequire(import.meta.url);

/** Nominal seconds of every phase and server delay; --fast divides them by ten. */
export const TIMING = {
  ready: 3,
  bet: 10,
  push: 1,
  deal: 8,
  dealThird: 5,
  catch: 6,
  bankerThird: 4,
  result: 3,
  gameover: 2,
  tgBet: 12,
  tgResult: 5,
  botThink: [0.6, 2.5],
  dealPerCard: 0.5,
  disconnectGrace: 30,
  jackpotDraw: 600,
  wheelPeriod: 86400,
};

export class Service {
  constructor(options, { log = (line) => process.stderr.write(`${line}\n`) } = {}) {
    this.options = options;
    this.log = options.quiet ? () => {} : log;
    this.servers = [];
  }

  async start() {
    const o = this.options;
    fs.mkdirSync(o.dataDir, { recursive: true });
    const certs = ensureCertificates(path.join(o.dataDir, 'certs'), o.host);
    const tls = { key: fs.readFileSync(certs.key), cert: fs.readFileSync(certs.cert) };
    this.store = new Store(o.dataDir, { startingBalance: o.startingBalance });
    if (o.accounts) this.loadAccounts(o.accounts);

    this.scheduler = new RealScheduler(o.fast ? 0.1 : 1);
    const rng = new Rng(o.seed ?? Math.floor(Math.random() * 2 ** 31));
    this.rng = rng;
    const send = (uid, event, payload) => this.hub.send(uid, event, payload);
    this.privateRooms = new PrivateRooms(this.store, () => this.scheduler.now(), (rid) => this.lobby.tables.has(`p${rid}`));
    this.lobby = new Lobby({ store: this.store, scheduler: this.scheduler, rng: rng.fork('lobby'), send, timing: TIMING, bankerId: o.banker, log: this.log, privateRooms: this.privateRooms });
    this.jackpot = new Jackpot(this.store, (value) => this.hub && this.hub.broadcast('jackpot', { jackpot: value }));
    this.hub = new Hub({ store: this.store, lobby: this.lobby, jackpot: this.jackpot, options: { ...o, wheelPeriod: TIMING.wheelPeriod }, log: this.log, now: () => this.scheduler.now() });
    this.scheduleJackpotDraw(rng.fork('jackpot'));

    const ctx = { store: this.store, hub: this.hub, lobby: this.lobby, jackpot: this.jackpot, privateRooms: this.privateRooms, options: o, log: this.log };
    const socketServer = https.createServer(tls, (req, res) => {
      if (o.webDir && serveWebPage(o.webDir, req, res)) return;
      if (!req.url.startsWith('/socket.io/')) {
        res.writeHead(404, { 'Content-Type': 'text/plain' });
        res.end('not found');
      }
    });
    // The heartbeat (--ping-interval, --ping-timeout) keeps the library's defaults unless given.
    const pings = { ...(o.pingInterval ? { pingInterval: o.pingInterval } : {}), ...(o.pingTimeout ? { pingTimeout: o.pingTimeout } : {}) };
    if (o.eio3) {
      const io2 = require('socket.io-v2');
      this.io = io2(socketServer, { path: '/socket.io', serveClient: false, ...pings });
    } else {
      this.io = new SocketServerV4(socketServer, { path: '/socket.io/', serveClient: false, cors: { origin: true }, ...pings });
    }
    this.io.on('connection', (socket) => this.hub.attach(socket));
    const page = (handler) => (o.webDir ? allowPageOrigin(() => socketServer.address()?.port, handler) : handler);
    const apiServer = https.createServer(tls, page(apiHandler(ctx)));
    const roomServer = https.createServer(tls, page(roomHandler(ctx)));
    this.servers = [socketServer, apiServer, roomServer];
    const [sp, ap, rp] = await Promise.all([
      listen(socketServer, o.socketPort, o.host),
      listen(apiServer, o.apiPort, o.host),
      listen(roomServer, o.roomPort, o.host),
    ]);
    const host = o.host === '0.0.0.0' ? '127.0.0.1' : o.host.includes(':') ? `[${o.host}]` : o.host;
    return {
      socket: `https://${host}:${sp}/socket.io/`,
      api: `https://${host}:${ap}${API_BASE}`,
      room: `https://${host}:${rp}`,
      ca: certs.ca,
    };
  }

  loadAccounts(file) {
    const list = JSON.parse(fs.readFileSync(file, 'utf8'));
    if (!Array.isArray(list)) throw new Error(`${file}: expected a list of accounts`);
    for (const a of list) {
      if (!a || typeof a.user_id !== 'string' || typeof a.password !== 'string') throw new Error(`${file}: every account needs "user_id" and "password"`);
      this.store.upsertAccount({ user_id: a.user_id, password: a.password, nickname: a.nickname ?? a.user_id, avatar: Number(a.avatar ?? 0) | 0, balance: a.balance === undefined ? undefined : Math.max(0, Number(a.balance) | 0) });
    }
  }

  scheduleJackpotDraw(rng) {
    this.scheduler.after(TIMING.jackpotDraw, () => {
      const { winners } = this.jackpot.draw(rng);
      for (const w of winners) {
        this.hub.broadcast('winjackpot', w);
        this.hub.pushCoins(w.uid);
      }
      this.scheduleJackpotDraw(rng);
    });
  }

  async stop() {
    if (this.stopped) return;
    this.stopped = true;
    this.scheduler?.cancelAll();
    this.lobby?.closeAll();
    if (this.io) await new Promise((resolve) => (this.io.close ? this.io.close(() => resolve()) : resolve()));
    await Promise.all(this.servers.map((s) => new Promise((resolve) => (s.listening ? s.close(() => resolve()) : resolve()))));
    for (const s of this.servers) s.closeAllConnections?.();
    this.store?.close();
  }
}

function listen(server, port, host) {
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      server.off('error', reject);
      resolve(server.address().port);
    });
  });
}
