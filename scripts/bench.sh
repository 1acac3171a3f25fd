#!/usr/bin/env bash
# Builds the benchmark program in a Release configuration (build/bench) and
# prints one table: the application's photo, answer, request and table paths
# against the raw libraries and programs underneath (see the README). Not run
# by CI. Arguments go to the program (--quick: a fifth of the runs).
set -euo pipefail
cd "$(dirname "$0")/.."
# The baselines' programs: djpeg (libjpeg-turbo) and ImageMagick.
bash scripts/setup.sh libjpeg-turbo-progs imagemagick fontconfig
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DFIELDAPP_TESTS=OFF -DFIELDAPP_BENCH=ON >/dev/null
cmake --build build/bench -j 4 --target fieldapp_bench fieldapp fieldapp_synccount
# Debian installs ImageMagick's convert under its versioned name; the plain
# name is only a link to it.
convert=$(command -v convert-im6.q16 || command -v convert || true)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/bench/bench/fieldapp_bench --work "$work" \
  --djpeg "$(command -v djpeg || true)" \
  --convert "$convert" \
  --font "$(fc-match -f '%{file}' 'sans-serif:bold' 2>/dev/null || true)" \
  --fieldapp build/bench/app/fieldapp --scripts tests/console \
  --sync-counter "$PWD/build/bench/bench/libfieldapp_synccount.so" \
  "$@"
