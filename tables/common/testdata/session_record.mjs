// What the tables' record_rounds.mjs scripts write: a session record (core/session_record.h) of
// the "notify" pushes a test client received, each at its time since the first one.
const HEADER = { record: 'session', protocol: 1, build: 0, seed: 0, clock: 'real', fps: 60 };

/// Stamps every event the client receives from now on with its arrival time (ms).
export function stampArrivals(client) {
  const push = client.events.push.bind(client.events);
  client.events.push = (...events) => push(...events.map((e) => ({ ...e, at: performance.now() })));
}

/// The record of the "notify" events among `events`, times relative to the first.
export function notifyRecord(events) {
  const pushes = events.filter((e) => e.event === 'notify');
  const start = pushes.length ? pushes[0].at ?? 0 : 0;
  const lines = pushes.map((e) => JSON.stringify({ t: Math.max(0, ((e.at ?? start) - start) / 1000), pump: true, kind: 'socket', event: 'notify', args: [e.payload] }));
  return [JSON.stringify(HEADER), ...lines].join('\n') + '\n';
}
