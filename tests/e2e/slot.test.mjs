// The slot machine end to end: the real client against the local service opens the slot from the
// lobby, plays 20 spins (ten pressed one by one, ten in auto mode) and one fortune-wheel spin, and
// returns to the lobby, whose balance then equals the service's and the slot's last balance.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { startServer, startClient, repoRoot, signIn } from './harness.mjs';

const shots = process.env.SLOT_SCREENSHOTS || path.join(repoRoot, 'build', 'e2e-screenshots');
mkdirSync(shots, { recursive: true });

const SLOT = '2_Slot_3X5/SlotMachine/';
const nodeAt = async (client, p) => (await client.must({ cmd: 'node', path: p })).node;
const coins = (text) => Number(String(text).replace(/,/g, ''));

// Plays until the machine is idle again: input back on, no free spins left, no auto run, no window.
async function untilIdle(client, limit = 240) {
  for (let t = 0; t < limit; t += 1) {
    await client.must({ cmd: 'advance', seconds: 1 });
    const jackpot = await nodeAt(client, SLOT + 'Windows/JackpotWindow');
    if (jackpot.active) await client.must({ cmd: 'click', path: SLOT + 'Windows/JackpotWindow/btnClose' });
    const plus = await nodeAt(client, SLOT + 'Controls/btnLinesPlus');
    const free = await nodeAt(client, SLOT + 'Controls/txtFreeSpins');
    const auto = await nodeAt(client, SLOT + 'Controls/txtAutoSpins');
    const windows = await nodeAt(client, SLOT + 'Windows');
    const open = windows.children.some((w) => w.active);
    if (plus.interactable && !free.text && !auto.text && !open) return;
  }
  throw new Error('the machine did not come to rest');
}

test('twenty spins and a wheel spin in the slot come back to the lobby as the service balance', async () => {
  const server = await startServer({ fast: true, seed: 1 });
  const client = await startClient({ server });
  try {
    await signIn(client, 'demo01');
    await client.must({ cmd: 'advance', seconds: 2 });
    assert.equal((await nodeAt(client, 'MainGame/UiLobby')).active, true);
    const lobbyCoins = coins((await client.must({ cmd: 'node', name: 'tmpPlayerCoin' })).node.text);

    await client.must({ cmd: 'click', name: 'btnSlot3x3' });
    await client.must({ cmd: 'waitfor', path: SLOT + 'Controls/btnSpin', timeout: 20 });
    await client.must({ cmd: 'advance', seconds: 1.5 });
    const start = coins((await nodeAt(client, SLOT + 'Controls/tmpBalance')).text);
    assert.equal(start, lobbyCoins, 'the slot starts from the lobby balance');
    await client.must({ cmd: 'screenshot', file: path.join(shots, 'slot_idle.png') });

    for (let i = 0; i < 10; i += 1) {
      await client.must({ cmd: 'click', path: SLOT + 'Controls/btnSpin' });
      if (i === 0) {
        await client.must({ cmd: 'advance', seconds: 0.2 });
        const after = coins((await nodeAt(client, SLOT + 'Controls/tmpBalance')).text);
        assert.ok(after < start, 'the bet is taken at the press');
        await client.must({ cmd: 'advance', seconds: 0.5 });
        await client.must({ cmd: 'screenshot', file: path.join(shots, 'slot_spinning.png') });
      }
      await untilIdle(client);
    }
    await client.must({ cmd: 'click', path: SLOT + 'Controls/btnAuto' });
    await untilIdle(client);
    await client.must({ cmd: 'screenshot', file: path.join(shots, 'slot_after_spins.png') });

    await client.must({ cmd: 'click', path: SLOT + 'Controls/btnWheel' });
    await client.must({ cmd: 'waitfor', path: SLOT + 'WheelPanel', timeout: 5 });
    await client.must({ cmd: 'click', path: SLOT + 'WheelPanel/btnSpinWheel' });
    await client.must({ cmd: 'advance', seconds: 5 });
    const result = (await nodeAt(client, SLOT + 'WheelPanel/txtWheelResult')).text;
    assert.match(result, /^\+[\d,]+$/);
    await client.must({ cmd: 'screenshot', file: path.join(shots, 'slot_wheel.png') });
    await client.must({ cmd: 'click', path: SLOT + 'WheelPanel/btnCloseWheel' });
    await client.must({ cmd: 'advance', seconds: 2 });

    const lines = (await client.must({ cmd: 'log' })).lines.map((l) => l.text);
    const replies = lines.filter((t) => t.startsWith('Slot end successful! Updated coins: '));
    assert.ok(replies.length >= 21, `every spin and the wheel got a reply (${replies.length})`);
    assert.ok(!lines.some((t) => t.startsWith('Slot end failed')), 'no report was refused');
    const last = replies[replies.length - 1].match(/Updated coins: (\d+)/)[1];
    const slotCoins = coins((await nodeAt(client, SLOT + 'Controls/tmpBalance')).text);
    assert.equal(slotCoins, Number(last), 'the slot balance is the service balance');

    await client.must({ cmd: 'click', path: SLOT + 'Controls/LoadOrgSceneAdditively' });
    await client.must({ cmd: 'waitfor', name: 'UiLobby', timeout: 30 });
    await client.must({ cmd: 'advance', seconds: 3 });
    const back = coins((await client.must({ cmd: 'node', name: 'tmpPlayerCoin' })).node.text);
    assert.equal(back, slotCoins, 'the lobby shows the slot balance, which is the service balance');
  } finally {
    await client.close();
    await server.stop();
  }
});
