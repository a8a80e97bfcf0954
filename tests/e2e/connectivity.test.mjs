// The connectivity notice end to end: the real client in the lobby, told by automation that the
// system's network interfaces are gone (the `network` command stands in for the probe), shows the
// notice, shows it again after retry while still offline, and closes it when the network is back.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, startClient } from './harness.mjs';

const NOTICE = 'MainGame/InternetChecker/';

test('losing the network shows the notice over the lobby until the network is back', { timeout: 120000 }, async () => {
  const server = await startServer({ fast: true, seed: 1 });
  const client = await startClient({ server });
  try {
    await client.must({ cmd: 'waitfor', name: 'UiLogin', timeout: 30 });
    await client.must({ cmd: 'type', name: 'fieldUserId', text: 'demo04' });
    await client.must({ cmd: 'type', name: 'fieldPassword', text: 'demo1234' });
    await client.must({ cmd: 'click', name: 'btnLogin' });
    await client.must({ cmd: 'waitfor', name: 'UiLobby', timeout: 30 });
    assert.equal((await client.must({ cmd: 'node', path: NOTICE + 'window' })).node.active, false);

    await client.must({ cmd: 'network', connected: false });
    await client.must({ cmd: 'waitfor', path: NOTICE + 'window', timeout: 5 });
    assert.equal((await client.must({ cmd: 'node', path: NOTICE + 'imgDimmer' })).node.active, true);
    assert.equal((await client.must({ cmd: 'node', path: NOTICE + 'window/message' })).node.text,
      'Internet Disconnected\nPlease check your internet connection.');

    // Retry closes it; still offline, the next report (a second later) brings it back.
    await client.must({ cmd: 'click', path: NOTICE + 'window/btnRetry' });
    assert.equal((await client.must({ cmd: 'node', path: NOTICE + 'window' })).node.active, false);
    await client.must({ cmd: 'waitfor', path: NOTICE + 'window', timeout: 5 });
    // Cancel does nothing.
    await client.must({ cmd: 'click', path: NOTICE + 'window/btnCancel' });
    assert.equal((await client.must({ cmd: 'node', path: NOTICE + 'window' })).node.active, true);

    await client.must({ cmd: 'network', connected: true });
    await client.must({ cmd: 'waitfor', path: NOTICE + 'window', active: false, timeout: 5 });
    await client.must({ cmd: 'waitfor', path: NOTICE + 'imgDimmer', active: false, timeout: 1 });
    assert.equal((await client.must({ cmd: 'node', name: 'UiLobby' })).node.active, true);

    // The system's probe back (what it finds depends on the machine, so only the answer is checked).
    await client.must({ cmd: 'network', probe: 'system' });
    const texts = (await client.must({ cmd: 'log' })).lines.map((l) => l.text);
    assert.ok(texts.includes('Internet Connected : False'), 'the socket owner logged the loss');
    assert.ok(texts.includes('Internet Connected : True'), 'and the return');
  } finally {
    await client.close();
    await server.stop();
  }
});
