#!/usr/bin/env bash
# Start-up figures of the headless client on an empty scene (bench/fixtures/empty_scene.json, no
# game modules): wall time from exec to the end of the first frame (the client runs --frames 1 and exits, so the figure includes its shutdown and is an
# upper bound) and peak resident memory (GNU time's maximum RSS). Fails when a target is missed.
#   bench/startup_bench.sh build/dev/app/client            # 20 runs
#   bench/startup_bench.sh build/dev/app/client --short    # 5 runs (CI)
set -euo pipefail
bin=${1:?usage: startup_bench.sh PATH_TO_client [--short]}
runs=20
[ "${2:-}" = "--short" ] && runs=5
max_ms=100 max_kb=$((40 * 1024))
[ -x /usr/bin/time ] || { echo "startup_bench: /usr/bin/time is missing (scripts/setup installs the time package)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
times=() worst_kb=0
for _ in $(seq 1 "$runs"); do
  start=$(date +%s%N)
  /usr/bin/time -f '%M' -o "$work/rss" "$bin" --headless --virtual-clock --frames 1 --data-dir "$work/data" \
    --layout "$(dirname "$0")/fixtures/empty_scene.json" 2>/dev/null
  end=$(date +%s%N)
  times+=($(( (end - start) / 1000 )))
  kb=$(tail -1 "$work/rss")
  (( kb > worst_kb )) && worst_kb=$kb
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
median_us=${sorted[$(( runs / 2 ))]}
worst_us=${sorted[$(( runs - 1 ))]}
printf 'startup to first frame: median %d.%03d ms, worst %d.%03d ms (target <= %d ms)\n' \
  $((median_us / 1000)) $((median_us % 1000)) $((worst_us / 1000)) $((worst_us % 1000)) "$max_ms"
printf 'peak RSS: %d.%d MB (target <= 40 MB)\n' $((worst_kb / 1024)) $(( (worst_kb % 1024) * 10 / 1024 ))
fail=0
(( median_us > max_ms * 1000 )) && { echo "startup_bench: start-up is over ${max_ms} ms"; fail=1; }
(( worst_kb > max_kb )) && { echo "startup_bench: peak memory is over 40 MB"; fail=1; }
exit $fail
