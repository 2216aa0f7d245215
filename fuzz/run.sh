#!/usr/bin/env bash
# Runs fuzz_bmp and fuzz_ico side by side, one job each, seeded with the real
# pictures, the icon and the malformed files under tests/data/.
#   fuzz/run.sh [seconds] [max_len]    default 600 s; builds into build-rel-fuzz with clang
# A max_len such as 4096 keeps mutated files small: the big pictures then serve only
# as headers, and the fuzzer runs a hundred times faster on small valid pictures.
# Each target works in build-rel-fuzz/run-<format>/ (corpus/, crashes/, logs);
# keep a crash as tests/data/fuzz-<what>.<ext> so that the replay test runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
max_len=${2:+-max_len=$2}
build=build-rel-fuzz

CC=clang CXX=clang++ cmake -S . -B "$build" -DPELIDROME_FUZZ=ON -DPELIDROME_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_bmp fuzz_ico >/dev/null

for format in bmp ico; do
  work="$build/run-$format"
  mkdir -p "$work/corpus" "$work/crashes"
  if [ "$format" = bmp ]; then cp assets/*.bmp "$work/corpus/"; else cp assets/program.ico "$work/corpus/"; fi
  cp tests/data/* "$work/corpus/"
  # -jobs writes its worker log (fuzz-0.log) into the working folder, hence the cd.
  (cd "$work" && "../fuzz/fuzz_$format" -max_total_time="$seconds" -jobs=1 -workers=1 $max_len \
     -print_final_stats=1 -artifact_prefix=crashes/ corpus >run.log 2>&1) &
done
wait
for format in bmp ico; do
  echo "== fuzz_$format"
  grep -hE 'DONE|stat::|ERROR|Test unit written' "$build/run-$format"/*.log | tail -12 || true
  ls -l "$build/run-$format/crashes"
done
