// Records the session the page's warm-up worker replays (app/web/warm_up.js): sign in, sit at a
// Shan table and play two rounds (bet, peek at the cards by dragging, draw a third card when
// offered), against the local service in fast, seeded mode, on the virtual clock. The record holds
// no password or pin (the recorder masks them). Run from the repository root after
// `scripts/build dev`, and again when the client's commands change (the page's tests replay it):
//   node app/web/record_warm_up.mjs app/web/warm_up_session.jsonl
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { signIn, startClient, startServer } from '../../tests/e2e/harness.mjs';

const out = path.resolve(process.argv[2] || 'app/web/warm_up_session.jsonl');
const SHAN = 'MainGame/UiGame/CanvasGame/';
const dir = mkdtempSync(path.join(tmpdir(), 'warm-up-record-'));
const server = await startServer({ fast: true, seed: 7 });
const client = await startClient({ server, args: ['--record', out], dataDir: dir });
const shown = async (p) => (await client.send({ cmd: 'node', path: p })).node?.active === true;
try {
  await signIn(client);
  await client.must({ cmd: 'click', name: 'roomLevelButtons_0' });
  await client.must({ cmd: 'waitfor', path: 'MainGame/UiGame', timeout: 30 });
  let rounds = 0;
  for (let step = 0; rounds < 3 && step < 1200; step += 1) {
    rounds += (await client.must({ cmd: 'log' })).lines.filter((l) => l.text === 'Start Round').length;
    if (await shown(SHAN + 'betPanel/betPanel')) await client.send({ cmd: 'click', path: SHAN + 'betPanel/betPanel/btnBet' });
    if (await shown(SHAN + 'dragCardPanel/dragCard')) {
      await client.send({ cmd: 'wait', seconds: 1.4 });
      await client.send({ cmd: 'drag', path: SHAN + 'dragCardPanel/dragCard', dx: 220, dy: 0, seconds: 0.3 });
    }
    if (await shown(SHAN + 'drawCheckPanel')) await client.send({ cmd: 'click', path: SHAN + 'drawCheckPanel/OnClickDrawCheckCard_0' });
    await client.send({ cmd: 'wait', seconds: 0.25 });
  }
  if (rounds < 3) throw new Error('two Shan rounds were not played');
} finally {
  await client.close();
  await server.stop();
  rmSync(dir, { recursive: true, force: true });
}
