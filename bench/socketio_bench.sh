#!/usr/bin/env bash
# Socket.IO client figures: throughput of pushed "notify" events, the CPU time each took, and "rpc"
# round-trip latency, for our client and for the official node client, against the same
# hand-rolled sender, and the sender's own rate into a client that only counts frames (so a capped sender shows): the
# socketio_sink built next to the client benchmark (bare OpenSSL), and node's sink for comparison.
# Builds nothing:
#   bench/socketio_bench.sh build/release/bench/socketio_client_bench           # 200,000 events, 10,000 round trips
#   bench/socketio_bench.sh build/dev/bench/socketio_client_bench --short       # 20,000 and 1,000 (CI)
# On a shared machine a process's rate depends on the core it lands on (here up to 1.8x), so each
# client runs ROUNDS times (default 3, 1 with --short), the clients taking turns, and the round
# with the most events/s of each is reported: every client gets the same chances. For steadier
# figures pin them: CLIENT_CORES=4,5 runs every client on those cores (the same ones for all),
# SENDER_CORES=8-11 the sender on others.
set -euo pipefail
bin=${1:?usage: socketio_bench.sh PATH_TO_socketio_client_bench [--short]}
events=200000 rtt=10000 rounds=${ROUNDS:-3}
[ "${2:-}" = "--short" ] && events=20000 rtt=1000 rounds=${ROUNDS:-1}
here=$(cd "$(dirname "$0")" && pwd)
[ -d "$here/../tests/integration/node_modules/socket.io-client" ] || { echo "run scripts/setup first (npm packages)"; exit 1; }

work=$(mktemp -d)
sender_pid=
cleanup() { [ -n "$sender_pid" ] && kill "$sender_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

ec=(-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes)
openssl req -x509 "${ec[@]}" -keyout "$work/ca.key" -out "$work/ca.pem" -days 1 -subj /CN=BenchCA 2>/dev/null
openssl req "${ec[@]}" -keyout "$work/server.key" -out "$work/server.csr" -subj /CN=127.0.0.1 2>/dev/null
printf 'subjectAltName=IP:127.0.0.1\n' > "$work/ext.cnf"
openssl x509 -req -in "$work/server.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" -CAcreateserial \
  -out "$work/server.pem" -days 1 -extfile "$work/ext.cnf" 2>/dev/null

client_pin=() sender_pin=()
[ -n "${CLIENT_CORES:-}" ] && client_pin=(taskset -c "$CLIENT_CORES")
[ -n "${SENDER_CORES:-}" ] && sender_pin=(taskset -c "$SENDER_CORES")
mkfifo "$work/ready"
"${sender_pin[@]}" node "$here/socketio_sender.mjs" --cert "$work/server.pem" --key "$work/server.key" > "$work/ready" &
sender_pid=$!
read -r word port < "$work/ready"
[ "$word" = READY ] || { echo "sender did not start"; exit 1; }
url="https://127.0.0.1:$port/socket.io/"

# best PREVIOUS NEW: of two result lines, the one with more events/s (PREVIOUS may be empty).
best() {
  [ -z "$1" ] && { echo "$2"; return; }
  node -e 'const [a, b] = process.argv.slice(1).map((x) => JSON.parse(x)); console.log(JSON.stringify(b.events_per_s > a.events_per_s ? b : a));' "$1" "$2"
}
# ours [ARGS]: our client; theirs [ARGS]: the node client; both against the sender, pinned alike.
ours() { "${client_pin[@]}" "$bin" --url "$url" --ca "$work/ca.pem" --events "$events" "$@"; }
theirs() { "${client_pin[@]}" node "$here/socketio_node_client.mjs" --url "$url" --ca "$work/ca.pem" --events "$events" "$@"; }
# The sender's rate: node's sink took less than the sender pushes (a client of ours took more than
# it), so the sink of our own counts; without it, node's stands in.
sink_bin="$(dirname "$bin")/socketio_sink"
sink_alone() {
  if [ -x "$sink_bin" ]; then "${client_pin[@]}" "$sink_bin" --url "$url" --ca "$work/ca.pem" --events "$events"; else theirs --sink 1; fi
}
sink= node_sink= game= light= tree= only_e= node_client=
for ((round = 0; round < rounds; round++)); do
  sink=$(best "$sink" "$(sink_alone)")
  node_sink=$(best "$node_sink" "$(theirs --sink 1)")
  # Ours dispatches as the game does (NotifyRouter, the table's record read); the lighter simdjson
  # handler of earlier rounds and a handler of the parsed tree run too, for comparison.
  game=$(best "$game" "$(ours --rtt "$rtt")")
  light=$(best "$light" "$(ours --rtt "$rtt" --dispatch simdjson)")
  tree=$(best "$tree" "$(ours --rtt "$rtt" --dispatch tree)")
  only_e=$(best "$only_e" "$(ours --rtt "$rtt" --dispatch e)")
  node_client=$(best "$node_client" "$(theirs --rtt "$rtt")")
done
echo "best of $rounds rounds each"
echo "$sink"
echo "$node_sink"
echo "$game"
echo "$light"
echo "$tree"
echo "$only_e"
echo "$node_client"
node -e '
const [a, b, s, l, t, e, ns] = process.argv.slice(1, 8).map((x) => JSON.parse(x));
const ratio = (x, y) => (x / y).toFixed(2);
// CPU per event: user plus system time from the request for the events to the last one, over the
// events (start-up and the round trips left out), beside the rate.
const cpu = (x) => (x.cpu_us_per_event === undefined ? `` : `, ${x.cpu_us_per_event.toFixed(2)} us CPU an event`);
const sinkCore = s.cpu_share === undefined ? `` : `; our sink used ${s.cpu_share} of a core, so near 1 its own receiving and decrypting is the cap`;
console.log(`sender alone: ${s.events_per_s} events/s${cpu(s)} (ours at ${ratio(a.events_per_s, s.events_per_s)} of it; near 1 means the sender is the cap; the node sink took ${ns.events_per_s}${cpu(ns)}${sinkCore})`);
console.log(`events/s: ours ${a.events_per_s}${cpu(a)}, node ${b.events_per_s}${cpu(b)}, ratio ${ratio(a.events_per_s, b.events_per_s)}`);
if (a.cpu_us_per_event !== undefined && s.cpu_us_per_event !== undefined)
  console.log(`CPU an event, ours with the game dispatch against the bare sink (the floor): ${ratio(a.cpu_us_per_event, s.cpu_us_per_event)}x (target <= 2); the socket layer alone: ${ratio(e.cpu_us_per_event, s.cpu_us_per_event)}x; node: ${ratio(b.cpu_us_per_event, s.cpu_us_per_event)}x`);
console.log(`events/s with the simdjson handler instead of the game dispatch: ${l.events_per_s}${cpu(l)}, ratio ${ratio(l.events_per_s, b.events_per_s)}`);
console.log(`events/s with a handler of the parsed tree instead of the record: ${t.events_per_s}${cpu(t)}, ratio ${ratio(t.events_per_s, b.events_per_s)}`);
console.log(`events/s reading only "e" from the parse the socket layer made (that layer alone): ${e.events_per_s}${cpu(e)}, ratio ${ratio(e.events_per_s, b.events_per_s)}`);
console.log(`peak RSS: ours ${(a.rss_peak_kb / 1024).toFixed(1)} MB, node ${(b.rss_peak_kb / 1024).toFixed(1)} MB, ratio ${ratio(a.rss_peak_kb, b.rss_peak_kb)} (target <= 0.25)`);
console.log(`rpc round trip p50 (every client blocking while it waits): ours ${a.rtt_p50_us} us, node ${b.rtt_p50_us} us`);
console.log(`rpc round trip p99: ours ${a.rtt_p99_us} us, node ${b.rtt_p99_us} us (target: ours <= node)`);
' "$game" "$node_client" "$sink" "$light" "$tree" "$only_e" "$node_sink"
