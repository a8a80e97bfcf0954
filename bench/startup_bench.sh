#!/usr/bin/env bash
# Start-up figures of the headless client: wall time from exec to the end of the first frame (the
# client runs --frames 1 and exits, so the figure includes its shutdown and is an upper bound)
# and peak resident memory (GNU time's maximum RSS), for
#   - an empty scene (bench/fixtures/empty_scene.json, no game modules): the runtime's own cost;
#   - the whole game, first start: a new data directory each run, so every picture the first
#     frame shows is drawn;
#   - the whole game, later start: a data directory an earlier run filled, so those pictures come
#     from the art cache.
# The headless client draws nothing, so its figures leave out the first frame's pictures; the same
# three runs in a window (SDL's offscreen video driver, whose software GL alone costs about 100 ms
# and 85 MB) draw them, and are reported without a target.
# Each line gives the median and the worst of the runs. The targets (<= 100 ms, <= 40 MB) are for
# a Release build: a full run fails when one is missed; --short (CI, any build) only reports the
# whole game and fails on the empty scene alone.
#   bench/startup_bench.sh build/release/app/client          # 20 runs each
#   bench/startup_bench.sh build/dev/app/client --short      # 5 runs each (CI)
# With no --ca-file the client's socket takes the system's trust store, as a player's would (the
# SSL_CERT_FILE and SSL_CERT_DIR of the environment apply: naming another bundle puts its parsing
# back into the start).
set -euo pipefail
bin=${1:?usage: startup_bench.sh PATH_TO_client [--short]}
runs=20 short=0
[ "${2:-}" = "--short" ] && runs=5 short=1
max_ms=100 max_kb=$((40 * 1024))
[ -x /usr/bin/time ] || { echo "startup_bench: /usr/bin/time is missing (scripts/setup installs the time package)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# No service answers here: the start-up requests fail at once instead of waiting on a network.
game=(--socket-url https://127.0.0.1:9/socket.io/ --api-url https://127.0.0.1:9/api)
fail=0

# measure LABEL DATA_DIR_MODE ARGS...: DATA_DIR_MODE "fresh" gives each run a new data directory,
# "kept" one directory for all of them, filled by a run before the first.
measure() {
  local label=$1 mode=$2
  shift 2
  local times=() worst_kb=0 data="$work/kept"
  if [ "$mode" = kept ]; then
    rm -rf "$data"
    "$bin" "${view[@]}" --virtual-clock --frames 1 --data-dir "$data" "$@" 2>/dev/null
  fi
  for i in $(seq 1 "$runs"); do
    [ "$mode" = fresh ] && data="$work/fresh$i"
    local start end kb
    start=$(date +%s%N)
    /usr/bin/time -f '%M' -o "$work/rss" "$bin" "${view[@]}" --virtual-clock --frames 1 --data-dir "$data" "$@" 2>/dev/null
    end=$(date +%s%N)
    times+=($(( (end - start) / 1000 )))
    kb=$(tail -1 "$work/rss")
    (( kb > worst_kb )) && worst_kb=$kb
    [ "$mode" = fresh ] && rm -rf "$data"
  done
  local sorted median_us worst_us
  sorted=($(printf '%s\n' "${times[@]}" | sort -n))
  median_us=${sorted[$(( runs / 2 ))]}
  worst_us=${sorted[$(( runs - 1 ))]}
  printf '%-28s median %d.%03d ms, worst %d.%03d ms; peak RSS %d.%d MB\n' "$label:" \
    $((median_us / 1000)) $((median_us % 1000)) $((worst_us / 1000)) $((worst_us % 1000)) \
    $((worst_kb / 1024)) $(( (worst_kb % 1024) * 10 / 1024 ))
  MEDIAN_US=$median_us WORST_KB=$worst_kb
}

# check LABEL: fails the script when the last measure missed a target.
check() {
  (( MEDIAN_US > max_ms * 1000 )) && { echo "startup_bench: $1: start-up is over ${max_ms} ms"; fail=1; }
  (( WORST_KB > max_kb )) && { echo "startup_bench: $1: peak memory is over 40 MB"; fail=1; }
  return 0
}

empty=(--layout "$(dirname "$0")/fixtures/empty_scene.json")
echo "start to first frame, headless, $runs runs each (targets <= ${max_ms} ms, <= 40 MB)"
view=(--headless)
measure "empty scene" fresh "${empty[@]}"
check "empty scene"
measure "whole game, first start" fresh "${game[@]}"
((short)) || check "whole game, first start"
measure "whole game, later start" kept "${game[@]}"
((short)) || check "whole game, later start"
if ! ((short)); then
  echo "the same in a window on SDL's offscreen driver (no target)"
  view=()
  measure "empty scene" fresh "${empty[@]}"
  measure "whole game, first start" fresh "${game[@]}"
  measure "whole game, later start" kept "${game[@]}"
fi
exit $fail
