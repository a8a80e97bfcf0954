// A TCP relay that plays a phone's mobile link between the client and the local service: every
// byte is held for a delay with jitter (order kept, as TCP keeps it), the whole link can stall
// (every byte of every connection held for a while, new connections included) and every
// connection can be cut at once (reset on both sides). TLS passes through untouched, so the
// client still checks the service's certificate.
//
//   const relay = await startRelay(server, { delayMs: [250, 400] });   // each way
//   const client = await startClient({ server: relay.server });       // the URLs through the relay
//   relay.stall(30000);  relay.cut();  relay.connections();  await relay.stop();
import net from 'node:net';

/// The URLs of `server` (from startServer) with their ports replaced by the relay's.
function through(server, ports) {
  const swap = (url, port) => {
    const u = new URL(url);
    u.port = String(port);
    return u.toString().replace(/\/$/, url.endsWith('/') ? '/' : '');
  };
  return { ...server, socket: swap(server.socket, ports.socket), api: swap(server.api, ports.api), room: swap(server.room, ports.room) };
}

export async function startRelay(server, { delayMs = [0, 0], random = Math.random } = {}) {
  let [minDelay, maxDelay] = delayMs;
  let stallUntil = 0;
  const pairs = new Set();
  const listeners = [];

  // One direction of one connection: chunks wait in order until their time, then go out.
  function pipe(from, to) {
    const queue = [];
    let last = 0;
    let timer = null;
    let stopped = false;
    const flush = () => {
      timer = null;
      const now = Date.now();
      if (now < stallUntil) {
        timer = setTimeout(flush, stallUntil - now);
        return;
      }
      while (queue.length && queue[0].at <= now) {
        const { data } = queue.shift();
        if (!to.destroyed) to.write(data);
      }
      if (queue.length) timer = setTimeout(flush, queue[0].at - now);
    };
    from.on('data', (data) => {
      const now = Date.now();
      last = Math.max(last, now + minDelay + random() * (maxDelay - minDelay), stallUntil);
      queue.push({ data, at: last });
      if (!timer) timer = setTimeout(flush, Math.max(0, queue[0].at - now));
    });
    // An end travels behind the bytes before it.
    from.on('end', () => {
      const wait = () => {
        if (stopped || to.destroyed) return;
        if (queue.length || Date.now() < stallUntil) setTimeout(wait, 20);
        else to.end();
      };
      wait();
    });
    return () => {
      stopped = true;
      if (timer) clearTimeout(timer);
    };
  }

  async function listen(targetUrl) {
    const target = new URL(targetUrl);
    const srv = net.createServer((inbound) => {
      const outbound = net.connect({ host: target.hostname, port: Number(target.port) });
      const pair = { inbound, outbound, stops: [] };
      pairs.add(pair);
      pair.stops.push(pipe(inbound, outbound), pipe(outbound, inbound));
      const drop = () => {
        pairs.delete(pair);
        for (const stop of pair.stops) stop();
        inbound.destroy();
        outbound.destroy();
      };
      inbound.on('error', drop).on('close', () => outbound.end());
      outbound.on('error', drop).on('close', () => inbound.end());
    });
    await new Promise((resolve) => srv.listen(0, '127.0.0.1', resolve));
    listeners.push(srv);
    return srv.address().port;
  }

  const ports = { socket: await listen(server.socket), api: await listen(server.api), room: await listen(server.room) };
  return {
    server: through(server, ports),
    /// New delay bounds (ms, each way) for the bytes that arrive from now on.
    setDelay(min, max = min) {
      [minDelay, maxDelay] = [min, max];
    },
    /// Holds every byte, of every connection, old and new, for `ms` from now.
    stall(ms) {
      stallUntil = Math.max(stallUntil, Date.now() + ms);
    },
    /// Resets every connection at once, on both sides (a lost link); new ones are accepted.
    cut() {
      const n = pairs.size;
      for (const pair of [...pairs]) {
        pairs.delete(pair);
        for (const stop of pair.stops) stop();
        pair.inbound.resetAndDestroy();
        pair.outbound.resetAndDestroy();
      }
      return n;
    },
    connections: () => pairs.size,
    async stop() {
      this.cut();
      await Promise.all(listeners.map((s) => new Promise((resolve) => s.close(resolve))));
    },
  };
}
