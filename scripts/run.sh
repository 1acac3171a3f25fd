#!/usr/bin/env bash
# Sets up, builds and runs the application. Arguments go to fieldapp
# (default: --demo, the bundled sample back end).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# The application alone, its sources compiled a few at a time as one unit
# with the shared precompiled headers: a first build takes a few minutes.
echo "run.sh: configuring build/app …"
cmake -S . -B build/app -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFIELDAPP_TESTS=OFF -DFIELDAPP_UNITY=ON >/dev/null
echo "run.sh: building fieldapp (ninja counts the steps as [done/total]) …"
# Each step's status: steps done, their total, seconds so far.
NINJA_STATUS="[%f/%t %es] " cmake --build build/app --target fieldapp
if [ $# -eq 0 ]; then set -- --demo; fi
exec build/app/app/fieldapp "$@"
