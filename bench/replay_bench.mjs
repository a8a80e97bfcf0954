// Replay speed: records a session of Shan rounds against the local service (fast mode, the client
// on the virtual clock paced to real time, so the record's times are the play's), then replays it
// headless with no service and measures how much faster than real time the replay ran.
//
//   node bench/replay_bench.mjs build/release/app/client             # 10 minutes of play
//   node bench/replay_bench.mjs build/dev/app/client --minutes 1      # a shorter session
//
// Prints the record's length (client seconds, lines, bytes), the replay's wall time and the ratio;
// fails (exit 1) below 50 times real time, when the replay reports a difference, or when the
// local service does not start.
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

const args = process.argv.slice(2);
const bin = args.find((a) => !a.startsWith('--') && !/^[\d.]+$/.test(a));
const minutesAt = args.indexOf('--minutes');
const MINUTES = minutesAt >= 0 ? Number(args[minutesAt + 1]) : 10;
const MIN_RATIO = 50;
if (!bin || !(MINUTES > 0)) {
  console.error('usage: node bench/replay_bench.mjs PATH_TO_client [--minutes M (default 10)]');
  process.exit(2);
}
process.env.CLIENT_BIN = path.resolve(bin);
const { startServer, startClient, runClient, signIn } = await import('../tests/e2e/harness.mjs');

const TABLE = 'MainGame/UiGame/CanvasGame/';
const shown = async (client, p) => (await client.send({ cmd: 'node', path: p })).node?.active === true;

const work = mkdtempSync(path.join(tmpdir(), 'bench-replay-'));
const record = path.join(work, 'session.jsonl');
let failed = false;
try {
  const server = await startServer({ fast: true, seed: 3 });
  const client = await startClient({ server, args: ['--record', record], dataDir: path.join(work, 'live') });
  try {
    await signIn(client);
    await client.must({ cmd: 'click', name: 'roomLevelButtons_0' });
    await client.must({ cmd: 'waitfor', path: 'MainGame/UiGame', timeout: 30 });
    // Rounds until the client's clock has run the session's length.
    for (;;) {
      const frames = (await client.must({ cmd: 'stats' })).frames;
      if (frames / 60 >= MINUTES * 60) break;
      if (await shown(client, TABLE + 'betPanel/betPanel')) await client.send({ cmd: 'click', path: TABLE + 'betPanel/betPanel/btnBet' });
      if (await shown(client, TABLE + 'dragCardPanel/dragCard')) {
        await client.send({ cmd: 'wait', seconds: 1.4 });
        await client.send({ cmd: 'drag', path: TABLE + 'dragCardPanel/dragCard', dx: 220, dy: 0, seconds: 0.3 });
      }
      if (await shown(client, TABLE + 'drawCheckPanel')) await client.send({ cmd: 'click', path: TABLE + 'drawCheckPanel/OnClickDrawCheckCard_0' });
      await client.send({ cmd: 'wait', seconds: 0.5 });
    }
  } finally {
    await client.close();
    await server.stop();
  }

  const lines = readFileSync(record, 'utf8').split('\n').filter(Boolean);
  const seconds = JSON.parse(lines[lines.length - 1]).t;
  const started = process.hrtime.bigint();
  const { code, stderr } = await runClient(['--headless', '--replay', record, '--data-dir', path.join(work, 'replay')]);
  const wall = Number(process.hrtime.bigint() - started) / 1e9;
  const ratio = seconds / wall;
  const summary = stderr.split('\n').find((l) => l.includes('replay: ')) ?? '(no summary)';
  console.log(`record: ${seconds.toFixed(1)} s of play, ${lines.length} lines, ${statSync(record).size} bytes`);
  console.log(`replay: ${wall.toFixed(2)} s wall (start-up included), ${ratio.toFixed(0)}x real time; ${summary.replace(/^\S+ \S+ /, '')}`);
  if (code !== 0) {
    console.error(`replay_bench: the replay exited ${code}`);
    failed = true;
  }
  if (ratio < MIN_RATIO) {
    console.error(`replay_bench: ${ratio.toFixed(1)}x is below ${MIN_RATIO}x real time`);
    failed = true;
  }
} catch (e) {
  console.error('replay_bench:', e.message);
  failed = true;
} finally {
  rmSync(work, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
