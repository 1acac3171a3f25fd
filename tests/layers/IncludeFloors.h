// The floors of the source tree, and the check that every #include keeps to
// them.
//
// Lowest first:
//   platform → foundation → objects → shell → the feature folders →
//   console and the sample back end (demo) → app → tests and tools.
// A file may include its own floor and the floors below it, never one above.
// Every top-level folder not named among the floors holds features (map,
// plotting, checklists/…, outside_plant, star_rating, acceptance, …); their
// order among themselves is the order CMakeLists.txt links them in, which
// the build checks, and no two folders may include each other, directly or
// round a longer circle.
//
// A folder is the folder of one library (`fieldapp_library(name dir …)` in
// the tree's CMakeLists.txt: platform/core, checklists/hub, map, …); a file
// outside every library folder belongs to its top-level folder (app, tests).
// Every `#include "…"` counts, whatever preprocessor condition it stands
// under.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace IncludeFloors {

// The floor of a path relative to the root ("objects/ObjectProxy.h"), 0 for
// the lowest; the feature floor for a top-level folder not named.
int floorOf(const std::string& relativePath);
// The floor's name ("objects", "feature folders", …).
std::string floorName(int floor);

// One line per break of the floors, empty when the tree keeps them:
//   "<file> includes <header> of a higher floor (<floor> above <floor>)"
//   "circle between folders a → b → a: a/x.h includes b/y.h; b/z.cpp includes a/w.h"
std::vector<std::string> check(const std::filesystem::path& root);

}  // namespace IncludeFloors
