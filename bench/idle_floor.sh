#!/usr/bin/env bash
# The bare-SDL2 floor beside the client's idle figures: strip_floor (a 518x40 strip moving at 60
# frames a second in a window of the client's size) on a virtual X display, drawn straight to the
# window, through a kept whole-window texture, and only its band into a back buffer that keeps its
# picture, on SDL's default renderer (OpenGL: Mesa's llvmpipe under Xvfb) and fully in software.
#   bench/idle_floor.sh [BUILD_DIR] [--seconds S] [--pin CORE] [--repeat N]
# BUILD_DIR defaults to build/dev. --pin runs each under `taskset -c CORE`.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/dev
seconds=10 pin="" repeat=1
while [ $# -gt 0 ]; do
  case $1 in
    --seconds) seconds=$2; shift 2 ;;
    --pin) pin=$2; shift 2 ;;
    --repeat) repeat=$2; shift 2 ;;
    *) build=$1; shift ;;
  esac
done
bin="$build/bench/strip_floor"
[ -x "$bin" ] || { echo "idle_floor: $bin is not built" >&2; exit 1; }
prefix=()
[ -n "$pin" ] && prefix=(taskset -c "$pin")

# Xvfb picks a free display and writes its number once it accepts connections.
fifo=$(mktemp -u) && mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -f "$fifo"' EXIT
read -r -t 20 number <"$fifo" || { echo "idle_floor: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$number" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy

for ((i = 0; i < repeat; i++)); do
  for mode in straight kept band; do
    env -u SDL_RENDER_DRIVER "${prefix[@]}" "$bin" --mode "$mode" --seconds "$seconds"
    SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 "${prefix[@]}" "$bin" --mode "$mode" --seconds "$seconds"
  done
done
