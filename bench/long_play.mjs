// Long play: the real client under automation plays many rounds at a Shan table of the local
// service (fast mode, real clock) and must not pile anything up. Before each round's bet it takes
// the automation's "stats": nodes, behaviours, routines, tweens, socket handlers and disconnect
// listeners, resident and peak memory, and the frames' own time. "After round N" is the sample
// taken when round N + 1 opens its bets, so every sample is taken at the same point of a round.
//
//   node bench/long_play.mjs build/release/app/client            # 50 rounds, compares 5 with 50
//   node bench/long_play.mjs build/dev/app/client --rounds 12     # compares 5 with 12
//   node bench/long_play.mjs build/release/app/client --window    # in a window on Xvfb: pictures
//                                                                  # drawn and uploaded, texts cached
//
// Fails (exit 1) when, after the last round against after round 5:
//   - peak resident memory grew by more than 5%;
//   - a count is, even at its lowest over the last five rounds, above the highest seen after
//     rounds 5 to 9 (tweens and routines move with the exact moment of a round, a few up or down;
//     a leak adds up round after round and lifts every late sample);
//   - the mean frame time over the last five rounds is above 1.25 times that over rounds 5 to 9
//     plus 0.05 ms (the frames are a fraction of a millisecond, so a small absolute slack keeps
//     the scheduler's noise out).
// It fails as well when the local service does not start or the rounds stop coming.

import path from 'node:path';

const args = process.argv.slice(2);
const bin = args.find((a) => !a.startsWith('--') && !/^\d+$/.test(a));
const roundsAt = args.indexOf('--rounds');
const ROUNDS = roundsAt >= 0 ? Number(args[roundsAt + 1]) : 50;
const WINDOW = args.includes('--window');
if (!bin || !(ROUNDS >= 10)) {
  console.error('usage: node bench/long_play.mjs PATH_TO_client [--rounds N (at least 10, default 50)] [--window]');
  process.exit(2);
}
// The harness reads the binary from the environment when it loads, so it is loaded after this.
process.env.CLIENT_BIN = path.resolve(bin);
const { startServer, startClient, startDisplay, clientBin } = await import('../tests/e2e/harness.mjs');

const TABLE = 'MainGame/UiGame/CanvasGame/';
const POPUP = 'MainGame/PanelPopup/';
const COUNTS = ['nodes', 'behaviours', 'routines', 'tweens', 'socketHandlers', 'disconnectListeners'];

const isShown = async (client, p) => (await client.send({ cmd: 'node', path: p })).node?.active === true;

async function sitDown(client) {
  await client.must({ cmd: 'waitfor', name: 'UiLogin', timeout: 30 });
  await client.must({ cmd: 'type', name: 'fieldUserId', text: 'demo01' });
  await client.must({ cmd: 'type', name: 'fieldPassword', text: 'demo1234' });
  await client.must({ cmd: 'click', name: 'btnLogin' });
  await client.must({ cmd: 'waitfor', name: 'UiLobby', timeout: 30 });
  const ok = await client.send({ cmd: 'waitfor', path: POPUP + 'popUpWindow/btnOk', timeout: 5 });
  if (ok.ok) await client.must({ cmd: 'click', path: POPUP + 'popUpWindow/btnOk' });
  await client.must({ cmd: 'wait', seconds: 1 });
  await client.must({ cmd: 'click', name: 'roomLevelButtons_0' });
  await client.must({ cmd: 'waitfor', path: 'MainGame/UiGame', timeout: 30 });
}

/// Plays until the bets of round ROUNDS + 1 open; returns the samples by round number.
async function play(client) {
  const samples = new Map();
  let started = 0;
  let lastStart = Date.now();
  let betOpenFor = 0;  // the round whose bet panel was last seen
  while (true) {
    if (Date.now() - lastStart > 120000) throw new Error(`no new round for two minutes after round ${started}`);
    for (const line of (await client.must({ cmd: 'log' })).lines) {
      if (line.text === 'Start Round') {
        started++;
        lastStart = Date.now();
      }
    }
    if (await isShown(client, TABLE + 'betPanel/betPanel')) {
      if (betOpenFor !== started && started >= 2) {
        betOpenFor = started;
        const stats = await client.must({ cmd: 'stats' });
        samples.set(started - 1, stats);
        const s = stats;
        const textures = (s.spriteTextures === undefined ? '' : `, textures ${s.spriteTextures} pictures ${s.textTextures} texts`) +
          `, pictures made ${s.picturesDrawn + s.picturesRead}`;
        console.log(`after round ${String(started - 1).padStart(2)}: ${COUNTS.map((k) => `${k} ${s[k]}`).join(', ')}, ` +
          `RSS ${(s.rssKb / 1024).toFixed(1)} MB, peak ${(s.peakRssKb / 1024).toFixed(1)} MB${textures}`);
        if (started - 1 >= ROUNDS) {
          if (inRounds(samples, 5, 9).length < 3 || inRounds(samples, ROUNDS - 4, ROUNDS).length < 3)
            throw new Error(`too few samples: rounds ${[...samples.keys()].join(', ')}`);
          return samples;
        }
      }
      await client.send({ cmd: 'click', path: TABLE + 'betPanel/betPanel/btnBet' });
    }
    if (await isShown(client, TABLE + 'dragCardPanel/dragCard')) {
      await client.send({ cmd: 'wait', seconds: 1.4 });  // the cards slide up and the top card turns
      await client.send({ cmd: 'drag', path: TABLE + 'dragCardPanel/dragCard', dx: 220, dy: 0, seconds: 0.3 });
    }
    if (await isShown(client, TABLE + 'drawCheckPanel')) await client.send({ cmd: 'click', path: TABLE + 'drawCheckPanel/OnClickDrawCheckCard_0' });
    if (await isShown(client, TABLE + 'catchAllPanel')) await client.send({ cmd: 'click', path: TABLE + 'catchAllPanel/CatchAll_1' });
    await client.send({ cmd: 'wait', seconds: 0.25 });
  }
}

// A round whose bets the player did not see (he was still revealing, say) has no sample; these
// take the samples there are.
/// The samples of rounds from..to that were taken.
const inRounds = (samples, from, to) => [...samples].filter(([r]) => r >= from && r <= to).map(([, s]) => s);
/// The sample of round `r`, or of the nearest round before it that has one.
function at(samples, r) {
  while (r > 0 && !samples.has(r)) r--;
  if (!samples.has(r)) throw new Error('no sample at or before round ' + r);
  return samples.get(r);
}
/// Mean frame time in ms from the sample at `from` to the one at `to`: the frames' own time.
function frameMs(samples, from, to) {
  const a = at(samples, from), b = at(samples, to);
  return ((b.frameSeconds - a.frameSeconds) / (b.clientFrames - a.clientFrames)) * 1000;
}

const server = await startServer({ fast: true, seed: 7 });
const display = WINDOW ? await startDisplay() : null;
let failed = [];
try {
  const client = await startClient({ server, virtualClock: false, ...(display ? { display } : {}) });
  try {
    console.log(`client ${clientBin}${display ? ', in a window on Xvfb' : ', headless'}, ${ROUNDS} rounds`);
    const began = Date.now();
    await sitDown(client);
    const samples = await play(client);
    const early = at(samples, 5), late = at(samples, ROUNDS);
    console.log(`\n${ROUNDS} rounds in ${((Date.now() - began) / 1000).toFixed(0)} s`);
    const growth = late.peakRssKb / early.peakRssKb - 1;
    console.log(`peak RSS after round 5: ${(early.peakRssKb / 1024).toFixed(1)} MB, after round ${ROUNDS}: ` +
      `${(late.peakRssKb / 1024).toFixed(1)} MB (${(growth * 100).toFixed(1)}%, limit 5%)`);
    if (growth > 0.05) failed.push(`peak RSS grew by ${(growth * 100).toFixed(1)}%`);
    for (const key of COUNTS) {
      const most = Math.max(...inRounds(samples, 5, 9).map((x) => x[key]));
      const fewest = Math.min(...inRounds(samples, ROUNDS - 4, ROUNDS).map((x) => x[key]));
      console.log(`${key}: after round 5 ${early[key]}, after round ${ROUNDS} ${late[key]}; ` +
        `rounds 5-9 at most ${most}, rounds ${ROUNDS - 4}-${ROUNDS} at least ${fewest}`);
      if (fewest > most) failed.push(`${key} grew: at least ${fewest} over the last five rounds, at most ${most} over rounds 5-9`);
    }
    const before = frameMs(samples, 4, 9), after = frameMs(samples, ROUNDS - 5, ROUNDS);
    console.log(`frame time (own work, mean): rounds 5-9 ${before.toFixed(3)} ms, rounds ${ROUNDS - 4}-${ROUNDS} ${after.toFixed(3)} ms; ` +
      `slowest frame before the last sample ${late.slowestFrameMs.toFixed(2)} ms`);
    if (after > before * 1.25 + 0.05) failed.push(`frames got slower: ${before.toFixed(3)} -> ${after.toFixed(3)} ms`);
  } finally {
    await client.close();
  }
} finally {
  await server.stop();
  if (display) await display.stop();
}
if (failed.length) {
  console.log('long_play: ' + failed.join('; '));
  process.exit(1);
}
console.log('long_play: nothing piles up');
