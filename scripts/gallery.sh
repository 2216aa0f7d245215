#!/usr/bin/env bash
# Screenshots of all nineteen windows, frame included, on a private Xvfb with openbox.
#   scripts/gallery.sh BUILD/app/pelidrome [OUTDIR]     (OUTDIR defaults to BUILD/gallery)
# Builds nothing: give it the program that a build has made.
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 PROGRAM [OUTDIR]" >&2
  exit 2
fi
program=$(realpath "$1")
if [ ! -x "$program" ]; then
  echo "gallery: no program at $1 (build it first)" >&2
  exit 1
fi
if [ $# -eq 2 ]; then
  out=$2
elif [ "$(basename "$(dirname "$program")")" = app ]; then
  out=$(dirname "$(dirname "$program")")/gallery   # BUILD/app/pelidrome -> BUILD/gallery
else
  out=$(dirname "$program")/gallery
fi

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
exec /usr/bin/python3 -B "$here/tests/e2e/gallery.py" "$program" "$out"
