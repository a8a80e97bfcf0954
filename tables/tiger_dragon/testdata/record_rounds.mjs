// Records the "notify" pushes (as a session record, core/session_record.h) of Tiger and Dragon rounds played against
// the local service, so the table's scenario tests replay real sequences. Run from the repository
// root:
//   node tables/tiger_dragon/testdata/record_rounds.mjs > tables/tiger_dragon/testdata/round_player.jsonl
// Two rounds: in the first the player bets tiger 500 and 1000, draw 100 and same suit 100; in the
// second he repeats tiger 1500. The service runs in fast, seeded mode, so a recording repeats.
import { startServer } from '../../../devserver/test/helpers.js';
import { stampArrivals, notifyRecord } from '../../common/testdata/session_record.mjs';

const ME = [{ user_id: 'player', password: 'player1', nickname: 'ကစားသမား', avatar: 1, balance: 15000 }];
const s = await startServer(null, { accounts: ME });
try {
  const c = await s.connect();
  stampArrivals(c);
  await c.login('player', 'player1');
  c.rpc('entergame', { args: 'tiger_and_dragon' });
  await c.notify('look');
  const from = c.events.findIndex((e) => e.event === 'notify' && e.payload.e === 'look');
  c.rpc('ready', { args: '' });
  const rounds = [['tiger,500', 'tiger,1000', 'draw,100', 'samesuit,100'], ['tiger,1500']];
  for (const bets of rounds) {
    const since = c.events.length;
    await c.notify('gamestart', () => true, { timeout: 20000, since });
    await c.notify('state_countdown', (p) => p.args.state === 'bet', { since });
    for (const args of bets) {
      const mark = c.events.length;
      c.rpc('tigerdragonbet', { args });
      await c.notify('tigerdragonbet', (p) => p.args.uid === 'player', { since: mark });
    }
    await c.notify('gameover', () => true, { timeout: 30000, since });
  }
  process.stdout.write(notifyRecord(c.events.slice(from)));
} finally {
  await s.stop();
}
