// The request gate: one rule asked as every request of the process is about
// to leave (HttpTransport::start, under BaseOperation and the upload
// sessions alike), for the code that starts it (its CallContext). A reason
// keeps the request from leaving: it ends at once, on the main queue, with
// NSURLErrorCancelled, as a cancelled one does, and never reaches the wire.
//
// The application installs it to keep the sends begun for one person from
// going on under the session of the next one signed in. One for the
// process; nullptr removes it.
//
// Beside the rule, one watch: asked as each request leaves (or is kept from
// leaving), for the code that starts it, on the thread that starts it. What
// it returns runs on the main thread once that request's answer was handled
// there (its answer or its failure handed to the code that asked, and that
// code's main-thread work for it done), so the application knows when work
// it started has nothing left on the wire.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace RequestGate {

using Rule = std::function<std::optional<std::string>()>;
void set(Rule rule);
// Why the request the running code starts may not leave, or nothing.
std::optional<std::string> refusal();

using Watch = std::function<std::function<void()>()>;
void watch(Watch watch);
// What to run once the request the running code starts now was answered
// and handled, or nothing.
std::function<void()> leaving();

}  // namespace RequestGate
