// Starts the real service (server.js, through lib/launch.js) on free ports with its own data
// folder, in --fast mode with a seed, and gives tests a TLS-verified HTTP helper and Socket.IO
// clients.

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import https from 'node:https';
import { io } from 'socket.io-client';
import { startService } from '../lib/launch.js';

export async function startServer(t, { args = [], accounts = null, dataDir = null, keep = false } = {}) {
  const dir = dataDir || fs.mkdtempSync(path.join(os.tmpdir(), 'devserver-test-'));
  const extra = [...args];
  if (accounts) {
    const file = path.join(dir, 'accounts.json');
    fs.mkdirSync(dir, { recursive: true });
    fs.writeFileSync(file, JSON.stringify(accounts));
    extra.push('--accounts', file);
  }
  const service = await startService({ dataDir: dir, seed: 42, quiet: true, args: extra });
  const { urls } = service;
  const server = {
    urls,
    dir,
    proc: service.process,
    ca: fs.readFileSync(urls.ca),
    clients: [],
    exited: service.exited,
    async stop() {
      for (const c of server.clients) c.close();
      return service.stop();
    },
    get stderr() {
      return service.stderr();
    },
  };
  server.http = (method, url, body, opts) => request(server.ca, method, url, body, opts);
  server.api = (method, p, body, opts) => server.http(method, urls.api + p, body, opts);
  server.room = (method, p, body, opts) => server.http(method, urls.room + p, body, opts);
  server.connect = () => connect(server);
  if (t) t.after(async () => {
    await server.stop();
    if (!keep && !dataDir) fs.rmSync(dir, { recursive: true, force: true });
  });
  return server;
}

/** HTTPS with the service's CA (verification on). `form: true` sends URL-encoded fields. */
export function request(ca, method, url, body, { form = false } = {}) {
  return new Promise((resolve, reject) => {
    const data = body === undefined ? null : form ? new URLSearchParams(body).toString() : JSON.stringify(body);
    const req = https.request(url, { method, ca, headers: data ? { 'Content-Type': form ? 'application/x-www-form-urlencoded' : 'application/json; charset=UTF-8', 'Content-Length': Buffer.byteLength(data) } : {} }, (res) => {
      let text = '';
      res.setEncoding('utf8');
      res.on('data', (d) => (text += d));
      res.on('end', () => {
        let json = null;
        try {
          json = JSON.parse(text);
        } catch {}
        resolve({ status: res.statusCode, json, text });
      });
    });
    req.on('error', reject);
    if (data) req.write(data);
    req.end();
  });
}

/** A Socket.IO client that records every event it receives. */
export async function connect(server) {
  const url = new URL(server.urls.socket);
  const socket = io(url.origin, { path: url.pathname, ca: server.ca, transports: ['websocket'], reconnection: false, forceNew: true });
  const client = { socket, events: [], waiters: [] };
  socket.onAny((event, payload) => {
    client.events.push({ event, payload });
    for (const w of [...client.waiters]) if (w.match(event, payload)) {
      client.waiters.splice(client.waiters.indexOf(w), 1);
      w.resolve(payload);
    }
  });
  client.close = () => socket.close();
  client.emit = (event, payload) => socket.emit(event, payload);
  client.rpc = (f, extra = {}) => socket.emit('rpc', { uid: client.uid, pin: client.pin, f, room_id: '', emoji: '', recipient_id: '', args: '0', ...extra });
  /** Resolves with the first event (already received since `since`, or coming) that matches. */
  client.waitFor = (event, pred = () => true, { timeout = 15000, since = 0 } = {}) => {
    const match = (e, p) => e === event && pred(p);
    const seen = client.events.slice(since).find((x) => match(x.event, x.payload));
    if (seen) return Promise.resolve(seen.payload);
    return new Promise((resolve, reject) => {
      const w = { match, resolve };
      client.waiters.push(w);
      setTimeout(() => {
        const i = client.waiters.indexOf(w);
        if (i >= 0) {
          client.waiters.splice(i, 1);
          reject(new Error(`timed out waiting for ${event}`));
        }
      }, timeout).unref();
    });
  };
  client.notify = (e, pred = () => true, opts) => client.waitFor('notify', (p) => p.e === e && pred(p), opts);
  client.login = async (uid, passwd) => {
    const since = client.events.length;
    socket.emit('rpc', { seq: 0, f: 'login', args: { uid, passwd, game_id: '', args: '' } });
    const reply = await client.waitFor('rpc_ret', () => true, { since });
    if (reply.err === 0) {
      client.uid = reply.ret.token.uid;
      client.pin = reply.ret.token.pin;
    }
    return reply;
  };
  await new Promise((resolve, reject) => {
    socket.once('connect', resolve);
    socket.once('connect_error', reject);
  });
  server.clients.push(client);
  return client;
}

/** Waits until no further event arrives for `quiet` ms (used only to show that nothing comes). */
export const settle = (ms) => new Promise((r) => setTimeout(r, ms));
