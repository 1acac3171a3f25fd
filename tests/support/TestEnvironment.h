// What every test runs in: a fresh data folder, virtual time, an empty main
// run loop and notification centre, settings without overrides.
#pragma once

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace testenv {
// Pumps the main run loop until the condition holds or `timeoutSeconds` of
// real time pass; returns the condition's final value.
bool pumpUntil(const std::function<bool()>& condition, double timeoutSeconds = 5.0);
// Runs the main run loop until it is quiet: no request is in flight (every
// request started has its answer queued for the main thread), every quiet
// condition holds, and the main queue has nothing ready, so every answer has
// been handled and whatever that posted has run. Timers and delayed blocks
// wait for the virtual clock. Only a hang reaches the deadline (real
// seconds): the test then fails and settle returns false.
bool settle(double deadlineSeconds = 30.0);
// settle(), with the worker queues idle as well (the global and serial
// dispatch queues: a camera's frames on the reader's queue, a picture made on
// a worker thread and handed back): work that no request count sees. Only a
// hang reaches the deadline.
bool settleWithWorkers(double deadlineSeconds = 30.0);
// More of the quiet state: work on other threads that the request count
// does not see (a test server's socket traffic). The condition is asked
// from the test's thread; the id removes it again.
int addQuietCondition(std::function<bool()> quiet);
void removeQuietCondition(int id);
// Waits without turning the main loop (as when the main thread is busy
// elsewhere) until every request in flight has its answer queued for the
// main thread; false when `deadlineSeconds` of real time pass first.
bool answersQueued(double deadlineSeconds = 30.0);
// Runs everything the main queue has, including what that work posts.
void drain();
// The current test's temporary data root.
std::string dataRoot();
// A parameterised case's name for the test's own: the words of `text` run
// together, each starting upper-case ("one left out" -> "OneLeftOut").
std::string caseName(const char* text);
// Functions run before and after every test (registered by later layers,
// for example to reset their shared instances).
void addSetUpHook(std::function<void()> hook);
void addTearDownHook(std::function<void()> hook);
}  // namespace testenv
