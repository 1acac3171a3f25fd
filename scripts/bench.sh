#!/usr/bin/env bash
# Builds the benchmark program and prints its table: the application's photo,
# answer, request and table paths against the raw libraries and programs
# underneath (see the README). Not run by CI.
#
# Measured twice, one table each: first the program as the README's first
# command builds it (scripts/run.sh's configuration, -O1 and unity, in
# build/bench-app), which is what people run; then the benchmark's own
# Release build at -O3 (build/bench). `--build app` or `--build o3` measures
# only that one. Other arguments go to the program (--quick: a fifth of the
# runs; --only "(d)": the rows whose title starts so).
set -euo pipefail
cd "$(dirname "$0")/.."
builds=(app o3)
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build)
      [ $# -ge 2 ] || { echo "bench.sh: --build wants app or o3" >&2; exit 2; }
      case "$2" in
        app | o3) builds=("$2") ;;
        *) echo "bench.sh: no build $2 (app or o3)" >&2; exit 2 ;;
      esac
      shift 2 ;;
    *) args+=("$1"); shift ;;
  esac
done
# The baselines' programs: djpeg (libjpeg-turbo) and ImageMagick.
bash scripts/setup.sh libjpeg-turbo-progs imagemagick fontconfig
source scripts/app-options.sh
# Debian installs ImageMagick's convert under its versioned name; the plain
# name is only a link to it.
convert=$(command -v convert-im6.q16 || command -v convert || true)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for build in "${builds[@]}"; do
  if [ "$build" = app ]; then
    dir=build/bench-app
    title="The application as the README's first command builds it (scripts/run.sh: -O1, unity; $dir)"
    options=("${app_cmake_options[@]}")
  else
    dir=build/bench
    title="The benchmark's own Release build (-O3; $dir)"
    options=(-DCMAKE_BUILD_TYPE=Release -DFIELDAPP_TESTS=OFF)
  fi
  cmake -S . -B "$dir" -G Ninja "${options[@]}" -DFIELDAPP_BENCH=ON >/dev/null
  cmake --build "$dir" -j 4 --target fieldapp_bench fieldapp fieldapp_synccount
  echo
  echo "## $title"
  echo
  "$dir/bench/fieldapp_bench" --work "$work/$build" \
    --djpeg "$(command -v djpeg || true)" \
    --convert "$convert" \
    --font "$(fc-match -f '%{file}' 'sans-serif:bold' 2>/dev/null || true)" \
    --fieldapp "$dir/app/fieldapp" --scripts tests/console \
    --sync-counter "$PWD/$dir/bench/libfieldapp_synccount.so" \
    ${args[@]+"${args[@]}"}
done
