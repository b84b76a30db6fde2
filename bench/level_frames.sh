#!/bin/sh
# What a windowed frame of a scene costs, drawing included: kelto plays the
# scene under Xvfb with vertical sync and the frame limiter off (stored in a
# fresh preferences folder), so each interval is the frame's own work, and
# writes --frame-stats; this prints the median and 99th percentile interval
# and the median draw calls of a frame. Pin it to cores to see a small machine:
#
#   bench/level_frames.sh [BUILD_DIR] [SCENE] [FRAMES] [INPUT_SCRIPT]
#   taskset -c 0,1 bench/level_frames.sh build Level01 600 assets/Input/level01_streak.txt
#
# The scene and a relative INPUT_SCRIPT come from the source tree the build
# was made from, so two builds of two trees can be compared side by side.
# A build without --frame-stats (older ones) is measured with --frame-times,
# without draw calls.
set -eu

build=${1:-build}
scene=${2:-Level01}
frames=${3:-600}
script=${4:-}
kelto="$build/app/kelto"
[ -x "$kelto" ] || { echo "level_frames: no kelto at $kelto (give the build folder)" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "level_frames: xvfb-run is not installed" >&2; exit 2; }
command -v sqlite3 >/dev/null || { echo "level_frames: sqlite3 is not installed" >&2; exit 2; }

src=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
[ -d "$src/assets" ] || { echo "level_frames: no source tree for $build" >&2; exit 2; }
case "$script" in
  ""|/*) ;;
  *) script="$src/$script" ;;
esac

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/prefs"
sqlite3 "$work/prefs/prefs.sqlite3" \
  "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);
   INSERT INTO prefs VALUES ('kelto.display.vsyncCount', '0'), ('kelto.display.targetFrameRate', '-1');"

set -- --assets "$src/assets" --scene "$scene" --frames "$frames" --fixed-dt 0.0166667 --prefs-dir "$work/prefs" \
  --log "$work/log.txt"
[ -n "$script" ] && set -- "$@" --input "$script"
if "$kelto" --help 2>&1 | grep -q -- '--frame-stats'; then
  set -- "$@" --frame-stats "$work/stats.csv"
  stats=yes
else
  set -- "$@" --frame-times "$work/times.txt"
  stats=no
fi
if ! xvfb-run -a -s "-screen 0 1280x720x24" "$kelto" "$@" 2>"$work/stderr.txt"; then
  echo "level_frames: kelto failed:" >&2
  grep '^\[' "$work/stderr.txt" >&2 || cat "$work/stderr.txt" >&2
  exit 1
fi
if [ "$stats" = yes ]; then
  tail -n +2 "$work/stats.csv" | tr ',' ' ' >"$work/rows.txt"
else
  awk '{ print $1, "-" }' "$work/times.txt" >"$work/rows.txt"
fi
# The first second compiles shaders and uploads textures: start-up, not play.
tail -n +61 "$work/rows.txt" >"$work/play.txt"
spread() {  # column of play.txt -> "median p99 max" (nearest rank)
  cut -d' ' -f"$1" "$work/play.txt" | sort -n | awk '
    { v[NR] = $1 }
    END {
      if (NR == 0) exit 1
      m = int(0.5 * NR + 0.5); if (m < 1) m = 1
      p = int(0.99 * NR + 0.999999); if (p > NR) p = NR
      print v[m], v[p], v[NR]
    }'
}
set -- $(spread 1)
echo "scene $scene, $(wc -l <"$work/play.txt") frames unpaced: median $1 ms   p99 $2 ms"
if [ "$stats" = yes ]; then
  set -- $(spread 2)
  echo "draw calls per frame: median $1   max $3"
fi
