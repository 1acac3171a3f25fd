// Request bodies on their way out, each against libcurl sending the same
// bytes from where they lie: a 1 MB checklist document posted as the
// checklist screens post it, and a photograph's 1 MiB chunk sent by the POP
// room's photo queue. Both to a local server, one connection reused.
#pragma once

#include "bench/BenchPaths.h"

namespace bench {

// A 1 MB document made anew before each run (off the clock), then posted
// through ObjectProxy::UpdateCheckListData to its answer.
Samples documentPostThroughRequestLayer(const Work& work);
// The same document posted with one reused libcurl easy handle.
Samples documentPostRawCurl(const Work& work);
// A photograph of 1 MiB queued in the POP room's photo queue and sent as its
// one chunk, to the stored report.
Samples photoChunkThroughQueue(const Work& work);
// The same chunk with the same header fields, with one reused libcurl easy
// handle.
Samples photoChunkRawCurl(const Work& work);

}  // namespace bench
