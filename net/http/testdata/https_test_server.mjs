// Local HTTPS server for the HTTP client's tests. It makes a throw-away test CA and a certificate
// for localhost and 127.0.0.1 (openssl CLI), listens on a free port of 127.0.0.1 and prints one JSON
// line: {"port","ca","otherCa","silentPort","closedPort"}. It exits when its standard input closes,
// so a test that dies takes the server with it.
//
// Routes:
//   /echo            any method: {"method","url","headers","body","form"} of the request
//   /status/<code>   answers with that status and the body "status <code>"
//   /slow            answers after 10 s (for time-outs)
//   /big?bytes=N     N bytes with a Content-Length
//   /stream?bytes=N  N bytes chunked, without a Content-Length
//   /path/...        {"url"} with the path exactly as it arrived
//   anything else    404
//
// silentPort accepts TCP connections and never speaks (a TLS handshake there never ends);
// closedPort was free a moment ago and has nobody listening.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import https from 'node:https';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'https-test-'));
const file = (name) => path.join(dir, name);
const openssl = (...args) => execFileSync('openssl', args, { cwd: dir, stdio: ['ignore', 'ignore', 'pipe'] });
const ecKey = ['-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes'];

for (const ca of ['test-ca', 'other-ca']) {
  openssl('req', '-x509', ...ecKey, '-keyout', `${ca}.key`, '-out', `${ca}.pem`, '-days', '2', '-subj', `/CN=${ca}`);
}
openssl('req', ...ecKey, '-keyout', 'server.key', '-out', 'server.csr', '-subj', '/CN=localhost');
fs.writeFileSync(file('ext.cnf'),
  'subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n');
openssl('x509', '-req', '-in', 'server.csr', '-CA', 'test-ca.pem', '-CAkey', 'test-ca.key', '-CAcreateserial',
  '-out', 'server.pem', '-days', '2', '-extfile', 'ext.cnf');

const timers = new Set();

function handle(req, res, body) {
  const url = new URL(req.url, 'https://127.0.0.1');
  const json = (status, value) => {
    res.writeHead(status, { 'Content-Type': 'application/json' });
    res.end(JSON.stringify(value));
  };
  if (url.pathname === '/echo') {
    const isForm = (req.headers['content-type'] || '').startsWith('application/x-www-form-urlencoded');
    return json(200, {
      method: req.method, url: req.url, headers: req.headers, body,
      form: isForm ? Object.fromEntries(new URLSearchParams(body)) : null,
    });
  }
  const status = url.pathname.match(/^\/status\/(\d{3})$/);
  if (status) {
    res.writeHead(Number(status[1]), { 'Content-Type': 'text/plain' });
    return res.end(`status ${status[1]}`);
  }
  if (url.pathname === '/slow') {
    const timer = setTimeout(() => { timers.delete(timer); res.end('late'); }, 10000);
    timers.add(timer);
    res.on('close', () => { clearTimeout(timer); timers.delete(timer); });
    return;
  }
  if (url.pathname === '/big' || url.pathname === '/stream') {
    const bytes = Number(url.searchParams.get('bytes') || 0);
    if (url.pathname === '/big') res.writeHead(200, { 'Content-Length': String(bytes) });
    else res.writeHead(200, { 'Content-Type': 'application/octet-stream' });
    const chunk = Buffer.alloc(65536, 'x');
    let left = bytes;
    const pump = () => {
      while (left > 0) {
        const n = Math.min(left, chunk.length);
        left -= n;
        if (!res.write(chunk.subarray(0, n))) return res.once('drain', pump);
      }
      res.end();
    };
    return pump();
  }
  if (url.pathname.startsWith('/path/')) return json(200, { url: req.url });
  res.writeHead(404, { 'Content-Type': 'text/plain' });
  res.end('not found');
}

const server = https.createServer(
  { key: fs.readFileSync(file('server.key')), cert: fs.readFileSync(file('server.pem')) },
  (req, res) => {
    const parts = [];
    req.on('data', (d) => parts.push(d));
    req.on('end', () => handle(req, res, Buffer.concat(parts).toString('utf8')));
  });

const silentSockets = new Set();
const silent = net.createServer((socket) => {
  silentSockets.add(socket);
  socket.on('close', () => silentSockets.delete(socket));
  socket.on('error', () => {});
});

const listen = (s) => new Promise((resolve) => s.listen(0, '127.0.0.1', () => resolve(s.address().port)));

const port = await listen(server);
const silentPort = await listen(silent);
const closer = net.createServer();
const closedPort = await listen(closer);
await new Promise((resolve) => closer.close(resolve));

process.stdout.write(JSON.stringify({
  port, ca: file('test-ca.pem'), otherCa: file('other-ca.pem'), silentPort, closedPort,
}) + '\n');

const quit = () => {
  for (const t of timers) clearTimeout(t);
  for (const s of silentSockets) s.destroy();
  fs.rmSync(dir, { recursive: true, force: true });
  process.exit(0);
};
process.stdin.on('end', quit);
process.stdin.on('error', quit);
process.stdin.resume();
process.on('SIGTERM', quit);
