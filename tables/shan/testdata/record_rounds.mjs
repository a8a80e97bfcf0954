// Records the "notify" pushes (as a session record, core/session_record.h) of Shan rounds played against the local service, so the table's
// scenario tests replay real sequences. Run from the repository root:
//   node tables/shan/testdata/record_rounds.mjs player > tables/shan/testdata/round_player.jsonl
//   node tables/shan/testdata/record_rounds.mjs banker > tables/shan/testdata/round_banker.jsonl
// The service runs in fast, seeded mode, so a recording is repeatable.
import { startServer } from '../../../devserver/test/helpers.js';
import { stampArrivals, notifyRecord } from '../../common/testdata/session_record.mjs';

const role = process.argv[2] === 'banker' ? 'banker' : 'player';
const ME = [{ user_id: 'player', password: 'player1', nickname: 'ကစားသမား', avatar: 1, balance: 15000 }];
const s = await startServer(null, { accounts: ME, args: role === 'banker' ? ['--banker', 'player'] : [] });
try {
  const c = await s.connect();
  stampArrivals(c);
  await c.login('player', 'player1');
  c.rpc('entergame', { args: 'shan' });
  await c.notify('look');
  const from = c.events.findIndex((e) => e.event === 'notify' && e.payload.e === 'look');
  c.rpc('ready', { args: '' });
  await c.notify('gamestart', () => true, { timeout: 20000 });
  if (role === 'player') {
    await c.notify('state_countdown', (p) => p.args.state === 'bet');
    c.rpc('bet', { args: '500,0' });
  }
  const deal = await c.notify('deal_cards', () => true, { timeout: 20000 });
  const mine = deal.args.info.find((i) => i.uid === 'player');
  c.rpc('seecard');
  if (role === 'player' && mine && !mine.card_info.is_auto && mine.card_info.total_number_value <= 5) c.rpc('draw', { is_draw: true });
  if (role === 'banker') {
    await Promise.race([c.notify('state_countdown', (p) => p.args.state === 'banker_catch', { timeout: 20000 }), c.notify('result', () => true, { timeout: 20000 })]);
    if (!c.events.some((e) => e.event === 'notify' && e.payload.e === 'result')) c.rpc('bankerswalmaal', { is_draw: false });
  }
  await c.notify('gameover', () => true, { timeout: 30000 });
  process.stdout.write(notifyRecord(c.events.slice(from)));
} finally {
  await s.stop();
}
