// The client's page (scripts/build web) served by the room-service port's neighbour: the socket
// server answers GET /play/... from --web-dir, so the page and its Socket.IO endpoint share one
// origin. The API and room servers answer that page's cross-origin requests (CORS), and only its.
import fs from 'node:fs';
import path from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.png': 'image/png',
};

/** Answers a request under /play/ from webDir; true when it was one. Never leaves webDir. */
export function serveWebPage(webDir, req, res) {
  const url = new URL(req.url, 'https://page.invalid');
  if (url.pathname !== '/play' && !url.pathname.startsWith('/play/')) return false;
  if (req.method !== 'GET' && req.method !== 'HEAD') {
    res.writeHead(405, { 'Content-Type': 'text/plain', Allow: 'GET, HEAD' });
    res.end('method not allowed');
    return true;
  }
  if (url.pathname === '/play' || url.pathname === '/play/') {
    res.writeHead(302, { Location: '/play/client.html' + url.search });
    res.end();
    return true;
  }
  let name;
  try {
    name = decodeURIComponent(url.pathname.slice('/play/'.length));
  } catch {
    name = '';
  }
  const root = path.resolve(webDir);
  const file = path.resolve(root, name);
  const type = TYPES[path.extname(file)];
  if (!name || name.includes('\0') || !file.startsWith(root + path.sep) || !type) {
    res.writeHead(404, { 'Content-Type': 'text/plain' });
    res.end('not found');
    return true;
  }
  fs.stat(file, (err, st) => {
    if (err || !st.isFile()) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end(webDir && fs.existsSync(root) ? 'not found' : 'the page is not built (scripts/build web)');
      return;
    }
    // A new build must reach a reload: the browser asks again each time.
    res.writeHead(200, { 'Content-Type': type, 'Content-Length': st.size, 'Cache-Control': 'no-cache' });
    if (req.method === 'HEAD') return res.end();
    fs.createReadStream(file).pipe(res);
  });
  return true;
}

/**
 * Wraps an HTTP handler so that the page (an https origin on the socket port) may call it: the
 * preflight is answered and the answer carries the page's origin. Other origins get no CORS
 * headers, so a browser keeps them out as before.
 */
export function allowPageOrigin(socketPort, handler) {
  // socketPort: a function, as the port is known only once the server listens (tests ask for 0).
  const port = typeof socketPort === "function" ? socketPort : () => socketPort;
  return (req, res) => {
    const origin = req.headers.origin;
    let allowed = false;
    if (origin) {
      try {
        const u = new URL(origin);
        allowed = u.protocol === "https:" && Number(u.port || 443) === port();
      } catch {
        allowed = false;
      }
    }
    if (allowed) {
      res.setHeader('Access-Control-Allow-Origin', origin);
      res.setHeader('Vary', 'Origin');
      if (req.method === 'OPTIONS') {
        res.writeHead(204, {
          'Access-Control-Allow-Methods': 'GET, POST',
          'Access-Control-Allow-Headers': req.headers['access-control-request-headers'] || 'Content-Type',
          'Access-Control-Max-Age': '600',
        });
        res.end();
        return;
      }
    }
    handler(req, res);
  };
}
