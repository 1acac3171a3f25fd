#!/usr/bin/env bash
# Sets up, builds and runs the application. Arguments go to fieldapp
# (default: --demo, the bundled sample back end).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/app -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFIELDAPP_TESTS=OFF >/dev/null
cmake --build build/app --target fieldapp
if [ $# -eq 0 ]; then set -- --demo; fi
exec build/app/app/fieldapp "$@"
