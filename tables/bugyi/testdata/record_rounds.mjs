// Records the "notify" pushes (as a session record, core/session_record.h) of BuGyi rounds played against the local service, so the table's
// scenario tests replay real sequences. Run from the repository root:
//   node tables/bugyi/testdata/record_rounds.mjs player > tables/bugyi/testdata/round_player.jsonl
//   node tables/bugyi/testdata/record_rounds.mjs banker > tables/bugyi/testdata/round_banker.jsonl
// The service runs in fast, seeded mode, so a recording is repeatable. The player bets two minimums ("200,0" in
// "bugyi100"); the client sends no "see" command in a BuGyi round.
import { startServer } from '../../../devserver/test/helpers.js';
import { stampArrivals, notifyRecord } from '../../common/testdata/session_record.mjs';

const role = process.argv[2] === 'banker' ? 'banker' : 'player';
const ME = [{ user_id: 'player', password: 'player1', nickname: 'ကစားသမား', avatar: 1, balance: 15000 }];
const s = await startServer(null, { accounts: ME, args: role === 'banker' ? ['--banker', 'player'] : [] });
try {
  const c = await s.connect();
  stampArrivals(c);
  await c.login('player', 'player1');
  c.rpc('entergame', { args: 'bugyi100' });
  await c.notify('look');
  const from = c.events.findIndex((e) => e.event === 'notify' && e.payload.e === 'look');
  c.rpc('ready', { args: '' });
  await c.notify('gamestart', () => true, { timeout: 20000 });
  if (role === 'player') {
    await c.notify('state_countdown', (p) => p.args.state === 'bet');
    c.rpc('bet', { args: '200,0' });
  }
  await c.notify('deal_cards', () => true, { timeout: 20000 });
  await c.notify('gameover', () => true, { timeout: 30000 });
  process.stdout.write(notifyRecord(c.events.slice(from)));
} finally {
  await s.stop();
}
