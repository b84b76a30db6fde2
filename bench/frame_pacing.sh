#!/bin/sh
# Frame pacing of a windowed run: kelto plays a scene under Xvfb with a
# target of 60 frames per second (Xvfb cannot sync to a screen, so the frame
# limiter paces it) and writes the interval between frame starts with
# --frame-times; this prints their median and 99th percentile.
#
#   bench/frame_pacing.sh [BUILD_DIR] [SCENE] [INTERVALS]
#   bench/frame_pacing.sh /work/build Showroom 600
#
# A fresh preferences folder keeps stored display settings out of the run.
set -eu

build=${1:-build}
scene=${2:-Showroom}
intervals=${3:-600}
kelto="$build/app/kelto"
[ -x "$kelto" ] || { echo "frame_pacing: no kelto at $kelto (give the build folder)" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "frame_pacing: xvfb-run is not installed" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# N frames give N-1 intervals. The first second is left out of the spread:
# the first frame compiles shaders and uploads every texture, which is start-up
# cost, not pacing; its length is printed on its own.
warmup=60
frames=$((intervals + warmup + 1))
if ! xvfb-run -a -s "-screen 0 1280x720x24" "$kelto" --scene "$scene" --frames "$frames" \
    --prefs-dir "$work/prefs" --frame-times "$work/times.txt" --log "$work/log.txt" 2>"$work/stderr.txt"; then
  echo "frame_pacing: kelto failed:" >&2
  grep '^\[' "$work/stderr.txt" >&2 || cat "$work/stderr.txt" >&2
  exit 1
fi
grep -q 'pacing frames to 60' "$work/log.txt" && pacing="frame limiter at 60 fps (no vsync on Xvfb)" || pacing="vsync / stored target"

first=$(head -n 1 "$work/times.txt")
echo "first frame (start-up, not counted): ${first} ms"
tail -n +$((warmup + 1)) "$work/times.txt" | sort -n | awk -v scene="$scene" -v pacing="$pacing" '
  { v[NR] = $1; sum += $1 }
  END {
    if (NR == 0) { print "frame_pacing: no frame times written" > "/dev/stderr"; exit 1 }
    # nearest-rank percentiles
    m = int(0.5 * NR + 0.5); if (m < 1) m = 1
    p = int(0.99 * NR + 0.999999); if (p > NR) p = NR
    late = 0
    for (i = 1; i <= NR; i++) if (v[i] > 2 * 1000 / 60) late++
    printf "scene %s, %d frame intervals, %s\n", scene, NR, pacing
    printf "median %.3f ms   p99 %.3f ms   mean %.3f ms   min %.3f ms   max %.3f ms\n", v[m], v[p], sum / NR, v[1], v[NR]
    printf "intervals longer than two frames (33.3 ms): %d\n", late
  }'
