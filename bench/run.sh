#!/usr/bin/env bash
# Runs every benchmark once and prints its figures; never part of ctest or CI.
#   bench/run.sh [rounds]      default 15; builds Release into build-rel-bench
# Start-up runs the real binary against bench/floor_window on a private Xvfb;
# the rest run in one process on Qt's offscreen platform (bench_windows, bench_codec).
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-15}
build=build-rel-bench

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target pelidrome bench_codec bench_windows floor_window startup_watch >/dev/null
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}

# frmMain's client area, 6825 x 7380 twips at 15 twips to the pixel.
main_w=455 main_h=492

display=:$(( 70 + RANDOM % 200 ))
Xvfb "$display" -screen 0 1280x1024x24 -br -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

echo "== start-up (Xvfb, spawn to first painted frame)"
echo -n "bare window floor:    "
DISPLAY=$display "$build/bench/startup_watch" "$rounds" "$build/app/pelidrome" -- "$build/bench/floor_window" $main_w $main_h 2>/dev/null
echo -n "floor with a label:   "
DISPLAY=$display "$build/bench/startup_watch" "$rounds" "$build/app/pelidrome" -- "$build/bench/floor_window" $main_w $main_h Pelidrome 2>/dev/null

echo "== opening each window (Xvfb, click to first painted frame)"
QT_QPA_PLATFORM=xcb DISPLAY=$display "$build/bench/bench_windows" open "$rounds" 2>/dev/null

echo "== memory with all nineteen windows open (offscreen)"
program=$("$build/bench/bench_windows" memory program)
floor=$("$build/bench/bench_windows" memory floor)
echo "$program" | grep -v summary
echo "$floor" | grep "floor,"
# goal: program RSS <= floor RSS + 1.5 x the decoded pixel bytes
{ echo "$program" | grep summary; echo "$floor" | grep summary; } | awk '
  NR == 1 { prss = $3; panon = $5; px = $7 }
  NR == 2 { printf "RSS: program %d kB = floor %d kB + %.2f x pixel bytes (%d kB); goal <= 1.50 x; anonymous memory alone: %.2f x\n",
                   prss, $3, (prss - $3) / px, px, (panon - $5) / px }'

echo "== decoding and scaling every picture"
"$build/bench/bench_codec" $(( rounds * 3 ))

echo "== leaks: every window opened and closed 1000 times (offscreen)"
"$build/bench/bench_windows" leak 1000
