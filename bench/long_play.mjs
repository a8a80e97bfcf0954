// Long play: the real client under automation plays many rounds at a table of the local service
// (fast mode) and must not pile anything up. At the same point of every round (before its bet;
// in the slot, when the machine rests after an auto run of ten spins) it takes the automation's
// "stats": nodes, behaviours, routines, tweens, socket handlers and disconnect listeners, resident
// and peak memory, and the frames' own time. "After round N" is the sample taken when round N + 1
// opens its bets (after auto run N in the slot).
//
//   node bench/long_play.mjs build/release/app/client                       # Shan, 50 rounds, compares 5 with 50
//   node bench/long_play.mjs build/release/app/client --table bugyi         # BuGyi, 50 rounds
//   node bench/long_play.mjs build/release/app/client --table tiger_dragon  # Tiger and Dragon, 50 rounds
//   node bench/long_play.mjs build/release/app/client --table slot          # the slot, 50 auto runs: 500 spins
//   node bench/long_play.mjs build/dev/app/client --rounds 12               # compares 5 with 12
//   node bench/long_play.mjs build/release/app/client --window              # in a window on Xvfb: pictures
//                                                                            # drawn and uploaded, texts cached
//
// The card tables run on the real clock (the service times their rounds); the slot, whose spins the
// client times, on the virtual clock, so 500 spins take minutes rather than half an hour.
//
// Fails (exit 1) when, after the last round against after round 5 (the 10% mark of 50):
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
const option = (name) => (args.indexOf(name) >= 0 ? args[args.indexOf(name) + 1] : undefined);
const bin = args.find((a, i) => !a.startsWith('--') && !/^\d+$/.test(a) && !['--rounds', '--table'].includes(args[i - 1]));
const ROUNDS = option('--rounds') !== undefined ? Number(option('--rounds')) : 50;
const WINDOW = args.includes('--window');
const TABLE_NAME = option('--table') ?? 'shan';
if (!bin || !(ROUNDS >= 10) || !['shan', 'bugyi', 'tiger_dragon', 'slot'].includes(TABLE_NAME)) {
  console.error('usage: node bench/long_play.mjs PATH_TO_client [--table shan|bugyi|tiger_dragon|slot] ' +
    '[--rounds N (at least 10, default 50; auto runs of ten spins in the slot)] [--window]');
  process.exit(2);
}
// The harness reads the binary from the environment when it loads, so it is loaded after this.
process.env.CLIENT_BIN = path.resolve(bin);
const { startServer, startClient, startDisplay, clientBin } = await import('../tests/e2e/harness.mjs');

const POPUP = 'MainGame/PanelPopup/';
const COUNTS = ['nodes', 'behaviours', 'routines', 'tweens', 'socketHandlers', 'disconnectListeners'];

const nodeAt = async (client, p) => (await client.send({ cmd: 'node', path: p })).node;
const isShown = async (client, p) => (await nodeAt(client, p))?.active === true;

async function signIn(client, uid) {
  await client.must({ cmd: 'waitfor', name: 'UiLogin', timeout: 30 });
  await client.must({ cmd: 'type', name: 'fieldUserId', text: uid });
  await client.must({ cmd: 'type', name: 'fieldPassword', text: 'demo1234' });
  await client.must({ cmd: 'click', name: 'btnLogin' });
  await client.must({ cmd: 'waitfor', name: 'UiLobby', timeout: 30 });
  const ok = await client.send({ cmd: 'waitfor', path: POPUP + 'popUpWindow/btnOk', timeout: 5 });
  if (ok.ok) await client.must({ cmd: 'click', path: POPUP + 'popUpWindow/btnOk' });
  await client.must({ cmd: 'wait', seconds: 1 });
}

// Each table: who plays, how he sits down, whether the round is at its sampling point, and one
// step of play (the player bets the minimum and does what the round asks of him).
const SHAN = 'MainGame/UiGame/CanvasGame/';
const BUGYI = 'MainGame/UiBuGyi/CanvasGame/';
const BUGYI_SELECT = BUGYI + 'CardSelectPanel/';
const TG = 'MainGame/UiTigerAndDragon/CanvasTG/';
const SLOT = '2_Slot_3X5/SlotMachine/';
const TABLES = {
  shan: {
    uid: 'demo01',
    async sit(client) {
      await client.must({ cmd: 'click', name: 'roomLevelButtons_0' });
      await client.must({ cmd: 'waitfor', path: 'MainGame/UiGame', timeout: 30 });
    },
    atSample: (client) => isShown(client, SHAN + 'betPanel/betPanel'),
    async step(client, sampling) {
      if (sampling) await client.send({ cmd: 'click', path: SHAN + 'betPanel/betPanel/btnBet' });
      if (await isShown(client, SHAN + 'dragCardPanel/dragCard')) {
        await client.send({ cmd: 'wait', seconds: 1.4 });  // the cards slide up and the top card turns
        await client.send({ cmd: 'drag', path: SHAN + 'dragCardPanel/dragCard', dx: 220, dy: 0, seconds: 0.3 });
      }
      if (await isShown(client, SHAN + 'drawCheckPanel')) await client.send({ cmd: 'click', path: SHAN + 'drawCheckPanel/OnClickDrawCheckCard_0' });
      if (await isShown(client, SHAN + 'catchAllPanel')) await client.send({ cmd: 'click', path: SHAN + 'catchAllPanel/CatchAll_1' });
    },
  },
  bugyi: {
    uid: 'demo01',
    async sit(client) {
      await client.must({ cmd: 'click', name: 'btnBugyi' });
      await client.must({ cmd: 'click', name: 'OnClickBuGyiGame_1' });
      await client.must({ cmd: 'waitfor', path: 'MainGame/UiBuGyi', timeout: 30 });
    },
    atSample: (client) => isShown(client, BUGYI + 'betPanel'),
    async step(client, sampling) {
      if (sampling) await client.send({ cmd: 'click', path: BUGYI + 'betPanel/OnClickBet_1' });
      if (await isShown(client, BUGYI_SELECT + 'cardCover')) {
        await client.send({ cmd: 'drag', path: BUGYI_SELECT + 'cardCover', dx: 260, dy: 0, seconds: 0.3 });
        for (const card of ['cardOne', 'cardThree', 'cardFive']) await client.send({ cmd: 'click', path: BUGYI_SELECT + card });
        await client.send({ cmd: 'click', path: BUGYI_SELECT + 'btnCloseCardSelect' });
      }
    },
  },
  tiger_dragon: {
    uid: 'demo01',
    async sit(client) {
      await client.must({ cmd: 'click', name: 'btnTigerDragon' });
      await client.must({ cmd: 'waitfor', path: 'MainGame/UiTigerAndDragon', timeout: 30 });
    },
    atSample: (client) => isShown(client, TG + 'BetButtons/btnTigerBet'),
    async step(client, sampling, round) {
      if (!sampling || this.betFor === round) return;  // the buttons stay up for the whole bet phase
      this.betFor = round;
      await client.send({ cmd: 'click', path: TG + 'ChipButtons/OnSelectBetChip_0' });
      await client.send({ cmd: 'click', path: TG + 'BetButtons/btnTigerBet' });
    },
  },
  // Rounds here are auto runs of ten spins, sampled when the machine rests; the virtual clock
  // runs while the script waits, so "wait" advances it.
  slot: {
    uid: 'demo05',
    virtualClock: true,
    async sit(client) {
      await client.must({ cmd: 'click', name: 'btnSlot3x3' });
      await client.must({ cmd: 'waitfor', path: SLOT + 'Controls/btnSpin', timeout: 20 });
      await client.must({ cmd: 'advance', seconds: 1.5 });
    },
    async atSample(client) {
      const jackpot = await nodeAt(client, SLOT + 'Windows/JackpotWindow');
      if (jackpot?.active) await client.send({ cmd: 'click', path: SLOT + 'Windows/JackpotWindow/btnClose' });
      const plus = await nodeAt(client, SLOT + 'Controls/btnLinesPlus');
      const free = await nodeAt(client, SLOT + 'Controls/txtFreeSpins');
      const auto = await nodeAt(client, SLOT + 'Controls/txtAutoSpins');
      const windows = await nodeAt(client, SLOT + 'Windows');
      return plus.interactable && !free.text && !auto.text && !windows.children.some((w) => w.active);
    },
    async step(client, sampling) {
      if (sampling) await client.must({ cmd: 'click', path: SLOT + 'Controls/btnAuto' });
      await client.must({ cmd: 'advance', seconds: 1 });
    },
  },
};
const TABLE = TABLES[TABLE_NAME];
// The round counter: the tables log "Start Round" as a round opens; the slot counts its auto runs.
const ROUND_LINE = TABLE_NAME === 'slot' ? null : 'Start Round';

// What the player did: bets sent (every table logs "Bet : " with the request), spins settled; and
// the log's lines so far (the client keeps its last 2,000 in a ring that fills, then stays).
let bets = 0, spins = 0, logLines = 0;

/// Plays until the sampling point after round ROUNDS; returns the samples by round number.
async function play(client) {
  const samples = new Map();
  let started = 0;  // rounds opened ("Start Round"; in the slot, auto runs pressed)
  let lastProgress = Date.now();
  let sampled = 0;  // the round last sampled after
  while (true) {
    if (Date.now() - lastProgress > 120000) throw new Error(`no new round for two minutes after round ${started}`);
    for (const line of (await client.must({ cmd: 'log' })).lines) {
      logLines++;
      if (line.text === ROUND_LINE) {
        started++;
        lastProgress = Date.now();
      }
      if (line.text.startsWith('Bet : ')) bets++;
      if (line.text.startsWith('Slot end successful! Updated coins: ')) {
        spins++;
        lastProgress = Date.now();
      }
    }
    const sampling = await TABLE.atSample(client);
    // At a table's bets round `started` has opened, so `started - 1` are over; at the slot's rest
    // every run pressed is over.
    const done = ROUND_LINE === null ? started : started - 1;
    if (sampling && done >= 1 && done !== sampled) {
      const previous = samples.get(sampled);
      sampled = done;
      const s = await client.must({ cmd: 'stats' });
      samples.set(done, s);
      // The frames' own time since the sample before: a slow creep shows here round by round.
      const frame = previous && s.clientFrames > previous.clientFrames
        ? `, frame ${(((s.frameSeconds - previous.frameSeconds) / (s.clientFrames - previous.clientFrames)) * 1000).toFixed(3)} ms`
        : '';
      const textures = (s.spriteTextures === undefined ? '' : `, textures ${s.spriteTextures} pictures ${s.textTextures} texts`) +
        `, pictures made ${s.picturesDrawn + s.picturesRead}` + (ROUND_LINE === null ? `, spins ${spins}` : '');
      console.log(`after round ${String(done).padStart(2)}: ${COUNTS.map((k) => `${k} ${s[k]}`).join(', ')}, ` +
        `RSS ${(s.rssKb / 1024).toFixed(1)} MB, peak ${(s.peakRssKb / 1024).toFixed(1)} MB` +
        (s.heapInUseKb === undefined ? '' : `, heap in use ${(s.heapInUseKb / 1024).toFixed(2)} MB`) +
        `${frame}${textures}, log lines ${logLines}`);
      if (done >= ROUNDS) {
        if (inRounds(samples, 5, 9).length < 3 || inRounds(samples, ROUNDS - 4, ROUNDS).length < 3)
          throw new Error(`too few samples: rounds ${[...samples.keys()].join(', ')}`);
        return samples;
      }
    }
    await TABLE.step(client, sampling, started);
    if (ROUND_LINE === null && sampling) started++;  // the slot: an auto run pressed
    if (!TABLE.virtualClock) await client.send({ cmd: 'wait', seconds: 0.25 });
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
  const client = await startClient({ server, virtualClock: TABLE.virtualClock === true, ...(display ? { display } : {}) });
  try {
    console.log(`client ${clientBin}${display ? ', in a window on Xvfb' : ', headless'}, ${TABLE_NAME}, ${ROUNDS} rounds`);
    const began = Date.now();
    await signIn(client, TABLE.uid);
    await TABLE.sit(client);
    const samples = await play(client);
    const early = at(samples, 5), late = at(samples, ROUNDS);
    console.log(`\n${ROUNDS} rounds in ${((Date.now() - began) / 1000).toFixed(0)} s; ` +
      (ROUND_LINE === null ? `${spins} spins settled` : `the player sent ${bets} bets`));
    // A run in which the player stopped playing would compare nothing.
    if (ROUND_LINE === null ? spins < ROUNDS * 10 : bets < ROUNDS / 2)
      failed.push(ROUND_LINE === null ? `only ${spins} spins settled` : `the player bet only ${bets} times`);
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
