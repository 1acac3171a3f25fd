#!/usr/bin/env bash
# Sets up, builds and runs every test, under AddressSanitizer, UBSan and
# LeakSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/setup.sh
jobs=$(nproc)
# The compiler cache is set up by CMake (cmake/BuildSpeed.cmake) so that a
# checkout in any folder hits it; this build's own hits are counted here.
export CCACHE_STATSLOG=$root/build/test/ccache-stats.log
# A cache larger than the build it serves only fills small CI disks.
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-2G}
mkdir -p build/test
: >"$CCACHE_STATSLOG"
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DFIELDAPP_SANITIZE=ON -DFIELDAPP_TESTS=ON >/dev/null
cmake --build build/test -j "$jobs"
if command -v ccache >/dev/null; then
  ccache --show-log-stats | grep -E '^ *(Hits|Misses)' || true
fi
cd build/test
# Leaks fail the tests; the suppressions file names each leak that is not
# ours, with the reason.
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$root/tests/lsan-suppressions.txt \
  UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs" --timeout 300
