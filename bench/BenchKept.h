// Kept copies through the console, as a person keeps and uploads them: the
// POP room walked with a 12 MP camera photograph in each of its 35 slots
// and kept for later ("Upload sau"), then
//   (m) uploaded from the hub's third tab: the upload's own time, the bytes
//       the application wrote meanwhile (its write calls: the offline store,
//       its journal, the log), its disk syncs and the peak, against the
//       copy's size, the photographs it stores and the same upload of a copy
//       with half the photographs;
//   (n) the hub's third tab opened with five such kept visits, for its peak
//       memory, against the same device without them (the demo's own small kept
//       rows only).
// Each run is a `fieldapp --demo --script` process of its own on a fresh
// copy of a device folder made once beforehand; the sides alternate over
// fifteen rounds. Prints its own table.
#pragma once

#include <string>

namespace bench {

struct KeptCopyRuns {
    std::string work;      // the work folder (camera.jpg is there)
    std::string fieldapp;  // the application
    std::string scripts;   // tests/console
    std::string only;      // --only: the rows whose title starts so ("" all)
    std::string syncCounter;  // the preloaded sync counter ("" none: syncs are not counted)
};

// Measures and prints rows (m) and (n); false when a run failed.
bool keptCopyRows(const KeptCopyRuns& runs);
// The child process that makes the device folders of those rows from the
// kept POP room in FOLDER/full (`fieldapp_bench --kept-copies FOLDER`).
int keptCopyFolders(const std::string& folder);

}  // namespace bench
