# The configuration of the application build: the one scripts/run.sh (the
# README's first command) makes in build/app, and the one scripts/bench.sh
# measures. Sourced, not run.
#
# Light optimisation and no debug information: the console is quick at -O1,
# and the first build a new user waits for takes half the time of -O2 -g.
# The unity grouping is the one every build shares (cmake/BuildSpeed.cmake).
app_cmake_options=(
  -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELEASE=-O1 -DNDEBUG"
  -DFIELDAPP_TESTS=OFF -DFIELDAPP_UNITY=ON
)
