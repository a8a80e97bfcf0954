// The way between the lobby and the slot scene, pressed early and twice: the real client against
// the local service. The slot scene comes a second before the main scene goes; a press on its way
// back in that second waits for that, and a second press is ignored: never a second main scene.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, startClient, signIn } from './harness.mjs';

const BACK = '2_Slot_3X5/SlotMachine/Controls/LoadOrgSceneAdditively';
const sceneNames = async (client) => (await client.must({ cmd: 'tree' })).node.children.map((s) => s.name);
const count = (names, name) => names.filter((n) => n === name).length;

test('an early and a double press on the way back from the slot load one main scene', async () => {
  const server = await startServer({ fast: true, seed: 2 });
  const client = await startClient({ server });
  try {
    await signIn(client, 'demo01');
    await client.must({ cmd: 'advance', seconds: 2 });

    // Pressed in the second both scenes are open: the way back waits for the switch under way,
    // then takes the player back, with one main scene throughout.
    await client.must({ cmd: 'click', name: 'btnSlot3x3' });
    await client.must({ cmd: 'waitfor', path: BACK, timeout: 20 });
    let names = await sceneNames(client);
    assert.equal(count(names, 'MainGame'), 1, `the main scene is still there in the first second (${names})`);
    await client.must({ cmd: 'click', path: BACK });
    await client.must({ cmd: 'click', path: BACK });
    let most = 0;
    for (let i = 0; i < 40; i += 1) {
      await client.must({ cmd: 'advance', seconds: 0.1 });
      names = await sceneNames(client);
      most = Math.max(most, count(names, 'MainGame'));
    }
    assert.equal(most, 1, 'never two main scenes');
    assert.equal(count(names, '2_Slot_3X5'), 0, `the early press took the player back (${names})`);
    await client.must({ cmd: 'waitfor', name: 'UiLobby', timeout: 30 });
    const lines = (await client.must({ cmd: 'log' })).lines.map((l) => l.text);
    assert.ok(lines.some((t) => t.startsWith('Scene switch to MainGame waits for the switch to 2_Slot_3X5')));
    assert.ok(lines.some((t) => t.startsWith('Scene switch to MainGame ignored')), 'the second press is ignored');
    await client.must({ cmd: 'advance', seconds: 2 });

    // Pressed twice once the slot scene is alone: one way back.
    await client.must({ cmd: 'click', name: 'btnSlot3x3' });
    await client.must({ cmd: 'waitfor', path: '2_Slot_3X5/SlotMachine/Controls/btnSpin', timeout: 20 });
    await client.must({ cmd: 'advance', seconds: 2 });
    await client.must({ cmd: 'click', path: BACK });
    await client.must({ cmd: 'click', path: BACK });
    await client.must({ cmd: 'waitfor', name: 'UiLobby', timeout: 30 });
    await client.must({ cmd: 'advance', seconds: 3 });
    names = await sceneNames(client);
    assert.equal(count(names, 'MainGame'), 1, `one main scene after two presses (${names})`);
    assert.equal(count(names, '2_Slot_3X5'), 0, 'the slot scene is gone');

    // And the slot opens again from the new lobby.
    await client.must({ cmd: 'click', name: 'btnSlot3x3' });
    await client.must({ cmd: 'waitfor', path: '2_Slot_3X5/SlotMachine/Controls/btnSpin', timeout: 20 });
    await client.must({ cmd: 'advance', seconds: 2 });
    names = await sceneNames(client);
    assert.equal(count(names, 'MainGame'), 0);
    assert.equal(count(names, '2_Slot_3X5'), 1);
  } finally {
    await client.close();
    await server.stop();
  }
});
