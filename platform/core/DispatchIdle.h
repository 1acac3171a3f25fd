// Whether the worker queues have work left: what a test waits on when work
// goes to a worker thread and back (dispatchGlobalAsync then
// dispatchMainAsync, a camera's frames on the reader's queue) and nothing
// else tells when it came back.
#pragma once

// Nothing waits on any queue other than the main one (the global queues and
// every serial queue) and nothing they were given still runs. Work a timer
// will hand to a queue later does not count.
bool workerQueuesIdle();
