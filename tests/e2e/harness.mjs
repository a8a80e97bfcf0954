// Drives the real client binary through its automation mode, and starts the local development
// service, for end-to-end tests run with node's test runner. Every child starts through
// devserver/lib/launch.js.
//
//   const server = await startServer({ fast: true, seed: 1 });
//   const client = await startClient({ server });
//   const answer = await client.send({ cmd: 'click', name: 'btnLogin' });
//   await client.close(); await server.stop();
//
// With a real window on a virtual X display (Xvfb), for tests of the SDL event path:
//   const display = await startDisplay();
//   const client = await startClient({ server, display, virtualClock: false });
//   ...; await client.close(); await display.stop();
//
// The steps the scenario tests share:
//   await signIn(client, 'demo01');                       // in the lobby, its welcome popup closed
//   assert.equal(lobbyCoins, serviceBalance(server, 'demo01'));
import { mkdtempSync, rmSync, existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';
import { launch, startService } from '../../devserver/lib/launch.js';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repoRoot = path.resolve(here, '..', '..');
export const clientBin = process.env.CLIENT_BIN || path.join(repoRoot, 'build', 'dev', 'app', 'client');

function tempDir(prefix) {
  return mkdtempSync(path.join(tmpdir(), prefix));
}

/// Starts devserver/server.js on free ports; resolves with its READY record and a stop().
export async function startServer({ fast = true, seed = 1, dataDir, extraArgs = [], ports = {} } = {}) {
  const service = await startService({ dataDir: dataDir || tempDir('e2e-server-'), fast, seed, args: extraArgs, ports });
  const stop = async () => {
    await service.stop();
    if (!dataDir) rmSync(service.dir, { recursive: true, force: true });
  };
  return { ...service.urls, dataDir: service.dir, process: service.process, stop };
}

/// Starts Xvfb on a free display number; resolves with { name: ":N", process, stop() }. Throws
/// (so the test fails, never skips) when Xvfb is missing or does not come up.
export async function startDisplay({ width = 1280, height = 1024 } = {}) {
  // -displayfd: Xvfb picks a free number and writes it once it accepts connections.
  const child = launch('Xvfb', ['-displayfd', '1', '-screen', '0', `${width}x${height}x24`, '-nolisten', 'tcp'],
    { ready: /^(\d+)$/, what: 'Xvfb (scripts/setup installs xvfb)' });
  const [, number] = await child.ready;
  return { name: ':' + number, width, height, process: child.process, stop: () => child.stop() };
}

/// Runs the client to its end without automation (a screenshot, a layout check); resolves with
/// { code, stderr }.
export async function runClient(args, { env = {} } = {}) {
  if (!existsSync(clientBin)) throw new Error(`client binary not found: ${clientBin}`);
  const { code, stderr } = await launch(clientBin, args, { env: { SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy', ...env }, what: 'the client' }).finished;
  return { code, stderr };
}

/// Starts the client under automation, headless, or in a window on `display` (from
/// startDisplay). `server` (from startServer) fills the URLs. `bin` and `cwd` start another
/// binary (an installed one) in another folder; `env` adds variables, `prefix` runs it through a
/// command (['taskset', '-c', '5']).
export async function startClient({ server, args = [], virtualClock = true, dataDir, display, bin = clientBin, cwd, env = {}, prefix = [] } = {}) {
  if (!existsSync(bin)) throw new Error(`client binary not found: ${bin}`);
  const dir = dataDir || tempDir('e2e-client-');
  const argv = [...(display ? [] : ['--headless']), '--automation', '--data-dir', dir, ...args];
  if (virtualClock) argv.push('--virtual-clock');
  if (server) {
    argv.push('--socket-url', server.socket, '--api-url', server.api, '--room-url', server.room, '--ca-file', server.ca);
  }
  const video = display ? { SDL_VIDEODRIVER: 'x11', DISPLAY: display.name } : { SDL_VIDEODRIVER: 'offscreen' };
  const command = prefix.length ? prefix[0] : bin;
  const commandArgs = prefix.length ? [...prefix.slice(1), bin, ...argv] : argv;
  const launched = launch(command, commandArgs, { env: { ...video, SDL_AUDIODRIVER: 'dummy', ...env }, stdin: 'pipe', cwd, what: 'the client' });
  await launched.ready;
  const child = launched.process;
  const log = [];
  child.stderr.on('data', (d) => log.push(d.toString()));
  const pending = [];
  const rl = readline.createInterface({ input: child.stdout });
  rl.on('line', (line) => {
    const waiter = pending.shift();
    if (!waiter) return;
    try { waiter.resolve(JSON.parse(line)); } catch (e) { waiter.reject(new Error('bad answer: ' + line)); }
  });
  const exited = new Promise((r) => child.once('exit', (code) => {
    for (const w of pending.splice(0)) w.reject(new Error(`client exited (${code}): ${log.join('').slice(-4000)}`));
    r(code);
  }));

  /// Sends one command (object or raw line) and resolves with its answer.
  const sendRaw = (line, timeoutMs = 60000) => new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no answer to ${line}; log: ${log.join('').slice(-4000)}`)), timeoutMs);
    pending.push({
      resolve: (v) => { clearTimeout(timer); resolve(v); },
      reject: (e) => { clearTimeout(timer); reject(e); },
    });
    child.stdin.write(line + '\n');
  });
  const send = (cmd, timeoutMs) => sendRaw(JSON.stringify(cmd), timeoutMs);
  /// Like send, but throws when the answer is not ok.
  const must = async (cmd, timeoutMs) => {
    const answer = await send(cmd, timeoutMs);
    if (!answer.ok) throw new Error(`${JSON.stringify(cmd)} failed: ${answer.error}\n${log.join('').slice(-3000)}`);
    return answer;
  };
  const close = async () => {
    if (child.exitCode === null) {
      try { await send({ cmd: 'quit' }, 10000); } catch { child.kill('SIGKILL'); }
    }
    const code = await exited;
    if (!dataDir) rmSync(dir, { recursive: true, force: true });
    return code;
  };
  return { process: child, send, sendRaw, must, close, exited, log, dataDir: dir };
}

// ---- Steps the scenario tests share ---------------------------------------------------------------

const POPUP_OK = 'MainGame/PanelPopup/popUpWindow/btnOk';

/// Signs `uid` in by typing, as a player does, and waits for the lobby; closes the welcome popup
/// when one shows, then lets the lobby's first answers come in.
export async function signIn(client, uid = 'demo01', password = 'demo1234') {
  await client.must({ cmd: 'waitfor', name: 'UiLogin', timeout: 30 });
  await client.must({ cmd: 'type', name: 'fieldUserId', text: uid });
  await client.must({ cmd: 'type', name: 'fieldPassword', text: password });
  await client.must({ cmd: 'click', name: 'btnLogin' });
  await client.must({ cmd: 'waitfor', name: 'UiLobby', timeout: 30 });
  const ok = await client.send({ cmd: 'waitfor', path: POPUP_OK, timeout: 5 });
  if (ok.ok) await client.must({ cmd: 'click', path: POPUP_OK });
  await client.must({ cmd: 'wait', seconds: 1 });
}

/// Signs in, then presses `buttons` in the lobby one after the other and waits for `screen`.
export async function signInAndSit(client, uid, { buttons, screen }) {
  await signIn(client, uid);
  for (const name of buttons) await client.must({ cmd: 'click', name });
  await client.must({ cmd: 'waitfor', path: screen, timeout: 30 });
}

/// Whether the node at `p` exists and is active.
export const isShown = async (client, p) => (await client.send({ cmd: 'node', path: p })).node?.active === true;

const devserverRequire = createRequire(path.join(repoRoot, 'devserver', 'package.json'));

/// One row of `query` on the local service's database, opened read-only.
export function fromService(server, query, ...params) {
  const Database = devserverRequire('better-sqlite3');
  const db = new Database(path.join(server.dataDir, 'devserver.sqlite'), { readonly: true, fileMustExist: true });
  try {
    return db.prepare(query).get(...params);
  } finally {
    db.close();
  }
}
/// The service's balance of `uid`.
export const serviceBalance = (server, uid) =>
  fromService(server, 'SELECT balance FROM accounts WHERE user_id = ?', uid).balance;
/// Rounds of `kind` ("bet", "win", "loss") in the service's ledger for `uid`.
export const ledgerCount = (server, uid, kind) =>
  fromService(server, 'SELECT COUNT(DISTINCT ref) AS n FROM ledger WHERE user_id = ? AND kind = ?', uid, kind).n;
