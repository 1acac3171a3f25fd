// The big answers through the screens' own paths: each requested from a
// local server through the object client (one server per measuring process,
// sending the sample file as it reads it), read by the operation's own
// reader and handed to the screen that asked for it. Each runs in its own
// process, first once to warm up, then `runs` times.
#pragma once

#include "bench/BenchPaths.h"

namespace bench {

// (c) The 10,000-object answer (answer.json) through the radius search's
// operation, from the call to its completion; the baseline fetches the same
// answer with one reused libcurl handle and parses it with nlohmann::json.
Samples answerThroughOperation(const Work& work);
Samples answerCurlAndParse(const Work& work);
// (h) The type-ahead answer (names.json) as the object search panel gets it
// for a typed text: the names request, the panel's handler keeping the names
// and reloading its suggestion table, whose first and last rows are then
// reached.
Samples typeAheadThroughPanel(const Work& work);
// (i) The checklist hub's answer (checklists.json) as the hub's list gets
// it: its list request through the object client and the hub's reader into
// records, then shown in a table of a phone screen's height whose first and
// last rows are reached.
Samples bigChecklistList(const Work& work);
// (j) The radius answer (radius.json) as the map search screen gets it from
// its object panel: one marker per object placed by the screen, the circle
// drawn, the camera moved as the screen moves it.
Samples radiusThroughScreen(const Work& work);
// (l) One request out and no answer: the map search screen's place panel
// asks the places of a typed letter from a local server that takes the
// request and never answers, while the main loop runs as the application's
// does. Each sample is one fixed window of real time: the process's thread
// switches per second (voluntary and involuntary, all its threads: each is
// a thread waking), or its CPU time in milliseconds per second. The
// baseline is the same screen with nothing in flight.
Samples waitingRequestWakes(const Work& work);
Samples waitingRequestCpu(const Work& work);
Samples idleScreenWakes(const Work& work);
Samples idleScreenCpu(const Work& work);

}  // namespace bench
