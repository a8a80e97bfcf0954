// Headless Chromium driven over the DevTools protocol, for the page's end-to-end tests: a phone's
// viewport (720x1280, touch), the local service's certificate trusted by its key alone, and the
// page's automation entry point (Module.automation: the same JSON lines as the binary's stdin).
//
//   const browser = await startBrowser({ server });
//   const page = await browser.open(server.page + '?args=--automation');
//   const answer = await page.send({ cmd: 'node', name: 'btnLogin' });
//   await browser.close();
import { createHash, X509Certificate } from 'node:crypto';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch } from '../../../devserver/lib/launch.js';

const here = path.dirname(fileURLToPath(import.meta.url));
// The WebSocket client the development service already has (socket.io's own dependency).
const WebSocket = createRequire(path.join(here, '..', '..', '..', 'devserver', 'package.json'))('ws');

export const webDir = process.env.CLIENT_WEB_DIR || path.join(here, '..', '..', '..', 'build', 'web', 'app');

function findChromium() {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(dir, name);
      if (existsSync(file)) return file;
    }
  }
  throw new Error('chromium not found on PATH (scripts/setup installs it)');
}

/** The base64 SHA-256 of a certificate's public key: what Chromium is told to trust. */
export function spkiHash(certFile) {
  const der = new X509Certificate(readFileSync(certFile)).publicKey.export({ type: 'spki', format: 'der' });
  return createHash('sha256').update(der).digest('base64');
}

class Cdp {
  constructor(url) {
    this.ws = new WebSocket(url, { perMessageDeflate: false });
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.opened = new Promise((resolve, reject) => {
      this.ws.once('open', resolve);
      this.ws.once('error', reject);
    });
    this.ws.on('message', (data) => {
      const msg = JSON.parse(data.toString());
      if (msg.id && this.pending.has(msg.id)) {
        const { resolve, reject } = this.pending.get(msg.id);
        this.pending.delete(msg.id);
        if (msg.error) reject(new Error(`${msg.error.message} (${msg.error.code})`));
        else resolve(msg.result);
      } else if (msg.method) {
        for (const l of this.listeners) l(msg);
      }
    });
  }

  async call(method, params = {}, sessionId) {
    await this.opened;
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject });
      this.ws.send(JSON.stringify({ id, method, params, ...(sessionId ? { sessionId } : {}) }));
    });
  }
}

/**
 * Starts Chromium; `server` (from startServer) names the certificate to trust. Resolves with
 * { open(url), close() }. Throws (the test fails, never skips) when Chromium does not start.
 */
export async function startBrowser({ server, width = 720, height = 1280 } = {}) {
  const dir = mkdtempSync(path.join(tmpdir(), 'e2e-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${dir}`, '--remote-debugging-port=0',
    `--window-size=${width},${height}`, '--autoplay-policy=no-user-gesture-required'];
  if (server) args.push(`--ignore-certificate-errors-spki-list=${spkiHash(path.join(path.dirname(server.ca), 'server.pem'))}`);
  // Chromium refuses to run as root inside its sandbox.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  // For diagnosis only (a phone's browser takes no flags): CHROMIUM_EXTRA_ARGS="--js-flags=..."
  args.push(...(process.env.CHROMIUM_EXTRA_ARGS || '').split(' ').filter(Boolean));
  args.push('about:blank');
  const child = launch(findChromium(), args, { what: 'Chromium' });
  await child.ready;
  const portFile = path.join(dir, 'DevToolsActivePort');
  const started = Date.now();
  while (!existsSync(portFile) || readFileSync(portFile, 'utf8').split('\n').length < 2) {
    if (child.process.exitCode !== null) throw new Error(`Chromium exited: ${child.stderr().slice(-2000)}`);
    if (Date.now() - started > 20000) throw new Error(`Chromium did not open its DevTools port: ${child.stderr().slice(-2000)}`);
    await new Promise((r) => setTimeout(r, 50));
  }
  const [port, wsPath] = readFileSync(portFile, 'utf8').split('\n');
  const cdp = new Cdp(`ws://127.0.0.1:${port}${wsPath}`);

  const open = async (url) => {
    const { targetId } = await cdp.call('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await cdp.call('Target.attachToTarget', { targetId, flatten: true });
    const call = (method, params) => cdp.call(method, params, sessionId);
    const consoleLines = [];
    const consoleEntries = [];  // { type ('log', 'warning', 'error', ...), text } of each console call
    cdp.listeners.push((msg) => {
      if (msg.sessionId !== sessionId) return;
      if (msg.method === 'Runtime.consoleAPICalled') {
        const text = msg.params.args.map((a) => a.value ?? '').join(' ');
        consoleLines.push(text);
        consoleEntries.push({ type: msg.params.type, text });
      }
      if (msg.method === 'Runtime.exceptionThrown') consoleLines.push('exception: ' + msg.params.exceptionDetails.text);
    });
    await call('Runtime.enable');
    await call('Page.enable');
    await call('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: true });
    await call('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    await call('Page.navigate', { url });
    const evaluate = async (expression) => {
      const r = await call('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
      if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description ?? r.exceptionDetails.text}`);
      return r.result.value;
    };
    /** Resolves once `expression` is true in the page (polled); throws after timeoutMs. */
    const waitFor = async (expression, timeoutMs = 20000, what = expression) => {
      const until = Date.now() + timeoutMs;
      for (;;) {
        try { if (await evaluate(expression)) return; } catch { /* the page is still loading */ }
        if (Date.now() > until) throw new Error(`timed out waiting for ${what}; console:\n${consoleLines.slice(-40).join('\n')}`);
        await new Promise((r) => setTimeout(r, 100));
      }
    };
    const send = async (cmd) => {
      const line = await evaluate(`Module.automation(${JSON.stringify(JSON.stringify(cmd))})`);
      return JSON.parse(line);
    };
    const must = async (cmd) => {
      const answer = await send(cmd);
      if (!answer.ok) throw new Error(`${JSON.stringify(cmd)} failed: ${answer.error}\nconsole:\n${consoleLines.slice(-40).join('\n')}`);
      return answer;
    };
    /** A screenshot of the page as the browser shows it (PNG bytes). */
    const capture = async () => Buffer.from((await call('Page.captureScreenshot', { format: 'png' })).data, 'base64');
    /**
     * Hides the page as a browser hides a tab: another tab opened in front of it (the page gets a
     * real visibilitychange and, while hidden, no animation frames). Resolves with show(), which
     * closes that tab, so the page is shown again.
     */
    const hide = async () => {
      const { targetId } = await cdp.call('Target.createTarget', { url: 'about:blank' });
      await waitFor('document.hidden', 5000, 'the page to be hidden');
      return async () => {
        await cdp.call('Target.closeTarget', { targetId });
        await waitFor('!document.hidden', 5000, 'the page to be shown');
      };
    };
    return { call, evaluate, waitFor, send, must, capture, hide, console: consoleLines, consoleEntries };
  };

  const close = async () => {
    try { await cdp.call('Browser.close'); } catch { /* already gone */ }
    cdp.ws.close();
    const killer = setTimeout(() => child.process.kill('SIGKILL'), 5000);
    await child.finished;
    clearTimeout(killer);
    rmSync(dir, { recursive: true, force: true });
  };
  return { open, close };
}
