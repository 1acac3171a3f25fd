#!/usr/bin/env bash
# Sets up, builds and runs the application. Arguments go to fieldapp
# (default: --demo, the bundled sample back end).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# The application alone, its sources compiled a few at a time as one unit
# with the shared precompiled headers: a first build takes a few minutes.
echo "run.sh: configuring build/app …"
# Light optimisation and no debug information: the console is quick at -O1,
# and the first build a new user waits for takes half the time of -O2 -g.
# The unity grouping is the one every build shares (cmake/BuildSpeed.cmake).
cmake -S . -B build/app -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -DNDEBUG" \
  "-DCMAKE_C_FLAGS_RELEASE=-O1 -DNDEBUG" -DFIELDAPP_TESTS=OFF -DFIELDAPP_UNITY=ON >/dev/null
echo "run.sh: building fieldapp (ninja counts the steps as [done/total]) …"
# Each step's status: steps done, their total, seconds so far.
NINJA_STATUS="[%f/%t %es] " cmake --build build/app --target fieldapp
if [ $# -eq 0 ]; then set -- --demo; fi
exec build/app/app/fieldapp "$@"
