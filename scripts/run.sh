#!/usr/bin/env bash
# Sets up, builds and runs the application. Arguments go to fieldapp
# (default: --demo, the bundled sample back end).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# The application alone, its sources compiled a few at a time as one unit
# with the shared precompiled headers: a first build takes a few minutes.
echo "run.sh: configuring build/app …"
# -O1, no debug information, the shared unity grouping (see app-options.sh).
source scripts/app-options.sh
cmake -S . -B build/app -G Ninja "${app_cmake_options[@]}" >/dev/null
echo "run.sh: building fieldapp (ninja counts the steps as [done/total]) …"
# Each step's status: steps done, their total, seconds so far.
NINJA_STATUS="[%f/%t %es] " cmake --build build/app --target fieldapp
if [ $# -eq 0 ]; then set -- --demo; fi
exec build/app/app/fieldapp "$@"
