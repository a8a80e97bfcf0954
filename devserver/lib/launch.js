// Child processes for tests and tools: the one way they start the service (and the client, and
// anything else they need running). Node built-ins only, so any test folder can import it.
//
//   const service = await startService({ seed: 7 });     // READY record: socket, api, room, ca
//   ...; await service.stop();                             // SIGTERM, waits, removes its data folder
//
//   const child = launch('Xvfb', [...], { ready: /^(\d+)$/, what: 'Xvfb' });
//   const [, display] = await child.ready;                 // the first stdout line that matched
//   const { code, stderr } = await launch(bin, args).finished;
//
// A child that cannot be started, exits before its ready line or does not print it in time
// rejects `ready` with a message that names it and carries its standard error, so a test that
// needs it fails (never skips).

import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';

export const SERVER = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'server.js');

/**
 * Spawns `command` with `args` (no shell). Options: `env` (added to this process's), `cwd`,
 * `stdin` ('ignore' or 'pipe'), `ready` (a RegExp a stdout line must match before `ready` resolves with the
 * match; none: resolves once spawned), `timeoutMs` for that line (20 s), `what` (the name in
 * messages). Returns { process, ready, finished, stderr(), stop(signal) }; `finished` resolves with
 * { code, signal, stderr } when the child has exited and its output is read; stop() sends the
 * signal (SIGTERM) unless the child has exited and resolves with `finished`.
 */
export function launch(command, args = [], { env = {}, cwd, stdin = 'ignore', ready = null, timeoutMs = 20000, what = path.basename(command) } = {}) {
  const child = spawn(command, args, { cwd, stdio: [stdin, 'pipe', 'pipe'], env: { ...process.env, ...env } });
  const errChunks = [];
  child.stderr.on('data', (d) => errChunks.push(d));
  const stderr = () => Buffer.concat(errChunks).toString();
  let spawnError = null;
  const finished = new Promise((resolve) => {
    child.once('error', (e) => {
      spawnError = e;
      resolve({ code: null, signal: null, stderr: stderr(), error: e });
    });
    child.once('close', (code, signal) => resolve({ code, signal, stderr: stderr() }));
  });
  const readyPromise = new Promise((resolve, reject) => {
    const fail = (why) => {
      clearTimeout(timer);
      reject(new Error(`${what} ${why}${stderr() ? `: ${stderr()}` : ''}`));
    };
    const timer = ready ? setTimeout(() => fail(`printed no ready line within ${timeoutMs} ms`), timeoutMs) : null;
    child.once('error', (e) => fail(`cannot be started (${e.message})`));
    // 'close', not 'exit': by then its standard error has been read to the end.
    child.once('close', (code, signal) => fail(`exited (${signal ?? code}) before it was ready`));
    if (!ready) {
      child.once('spawn', () => resolve(null));
      return;
    }
    // Reads on after the match, so a child that goes on printing never blocks on a full pipe.
    let matched = false;
    readline.createInterface({ input: child.stdout }).on('line', (line) => {
      const m = matched ? null : ready.exec(line);
      if (!m) return;
      matched = true;
      clearTimeout(timer);
      resolve(m);
    });
  });
  readyPromise.catch(() => {}); // a caller that only waits for `finished` must not see an unhandled rejection
  const stop = async (signal = 'SIGTERM') => {
    if (!spawnError && child.exitCode === null && child.signalCode === null) child.kill(signal);
    return finished;
  };
  return { process: child, ready: readyPromise, finished, stderr, stop };
}

/**
 * Starts the local service (server.js) on free ports with its own data folder and waits for its
 * READY line. Options: `dataDir` (kept; otherwise a fresh folder removed by stop()), `fast` (true),
 * `seed` (1), `quiet` (false), `args` (more options), `ports` ({ socket, api, room }, 0 = free).
 * Resolves with { urls, dir, process, stderr(), exited, stop() }; exited and stop() resolve with
 * { code, signal }.
 */
// The service runs on the Node.js its packages were installed for: the project's own when
// scripts/setup put one in scripts/node-runtime (the system's was older than 20), else the one
// running the caller.
const PROJECT_NODE = path.join(path.dirname(SERVER), '..', 'scripts', 'node-runtime', 'node_modules', '.bin', 'node');
export const serviceNode = fs.existsSync(PROJECT_NODE) ? PROJECT_NODE : process.execPath;

export async function startService({ dataDir = null, fast = true, seed = 1, quiet = false, args = [], ports = {} } = {}) {
  const dir = dataDir || fs.mkdtempSync(path.join(os.tmpdir(), 'devserver-'));
  const argv = [SERVER, '--data-dir', dir, '--socket-port', String(ports.socket ?? 0), '--api-port', String(ports.api ?? 0),
    '--room-port', String(ports.room ?? 0), '--seed', String(seed), ...(fast ? ['--fast'] : []), ...(quiet ? ['--quiet'] : []), ...args];
  const child = launch(serviceNode, argv, { ready: /^READY (.*)$/, what: 'the local service' });
  let urls;
  try {
    urls = JSON.parse((await child.ready)[1]);
  } catch (e) {
    await child.stop();
    if (!dataDir) fs.rmSync(dir, { recursive: true, force: true });
    throw e;
  }
  const exited = child.finished.then(({ code, signal }) => ({ code, signal }));
  const stop = async () => {
    const result = await child.stop();
    if (!dataDir) fs.rmSync(dir, { recursive: true, force: true });
    return { code: result.code, signal: result.signal };
  };
  return { urls, dir, process: child.process, stderr: child.stderr, exited, stop };
}
