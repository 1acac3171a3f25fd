#!/usr/bin/env bash
# Sets up, builds and runs every test, under AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DFIELDAPP_SANITIZE=ON -DFIELDAPP_TESTS=ON >/dev/null
cmake --build build/test -j "$jobs"
cd build/test
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs" --timeout 300
