#!/usr/bin/env bash
# Runs the whole suite several times on a machine kept busy, as a loaded CI
# machine is: a busy loop runs on every core while ctest runs as many tests
# at once as there are cores. Prints each failure of each round and ends with
# a non-zero status when there was any.
#
#   scripts/stress.sh [-n ROUNDS] [-b BUILD_DIR]
#
#   -n ROUNDS     how many times the suite runs (default 3)
#   -b BUILD_DIR  a build folder whose tests are already built (for example
#                 build/dev); without it the tests are built as CI builds
#                 them, under the sanitizers, in build/test (as scripts/test.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

rounds=3
build=""
while getopts "n:b:h" option; do
  case $option in
    n) rounds=$OPTARG ;;
    b) build=$OPTARG ;;
    *) sed -n '2,13p' "$0"; exit 2 ;;
  esac
done
if ! [[ $rounds =~ ^[1-9][0-9]*$ ]]; then
  echo "stress: the number of rounds must be a whole number above zero" >&2
  exit 2
fi

jobs=$(nproc)
if [[ -z $build ]]; then
  build=build/test
  bash scripts/setup.sh
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DFIELDAPP_SANITIZE=ON -DFIELDAPP_TESTS=ON >/dev/null
  cmake --build "$build" -j "$jobs"
fi
build=$(cd "$build" && pwd)
if [[ ! -f $build/CTestTestfile.cmake ]]; then
  echo "stress: $build holds no test build" >&2
  exit 2
fi

# One busy loop per core, for as long as the rounds run.
busy=()
stop_busy() {
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${busy[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap stop_busy EXIT
for ((i = 0; i < jobs; i++)); do
  (while :; do :; done) &
  busy+=("$!")
done

logs=$build/stress
mkdir -p "$logs"
failures=0
for ((round = 1; round <= rounds; round++)); do
  log=$logs/round-$round.log
  echo "stress: round $round of $rounds (ctest -j $jobs, $jobs busy loops)"
  status=0
  (cd "$build" &&
    ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$root/tests/lsan-suppressions.txt \
      UBSAN_OPTIONS=print_stacktrace=1 \
      ctest --output-on-failure -j "$jobs" --timeout 300) >"$log" 2>&1 || status=$?
  # ctest names each failed test after this line: "  12 - name (Failed)".
  failed=$(sed -n '/The following tests FAILED:/,$p' "$log" | grep -E '^[[:space:]]+[0-9]+ - ' || true)
  count=$(printf '%s' "$failed" | grep -c . || true)
  if ((status != 0 && count == 0)); then
    echo "stress: round $round: ctest ended with status $status; see $log"
    failures=$((failures + 1))
    continue
  fi
  echo "stress: round $round: $count failed$(grep -E 'tests passed' "$log" | sed 's/^/ — /')"
  if ((count > 0)); then
    printf '%s\n' "$failed" | sed 's/^[[:space:]]*/  /'
    # The failing checks of gtest programs, with the test that made them.
    grep -E '^\[  FAILED  \] [^ ]+\.[^ ]+ \(|^[^ ]+:[0-9]+: Failure' "$log" | sed 's/^/    /' || true
    failures=$((failures + count))
  fi
done
echo "stress: $failures failure(s) in $rounds round(s); logs in $logs"
((failures == 0))
