// The request gate: one rule asked as every request of the process is about
// to leave (HttpTransport::start, under BaseOperation and the upload
// sessions alike), for the code that starts it (its CallContext). A reason
// keeps the request from leaving: it ends at once, on the main queue, with
// NSURLErrorCancelled, as a cancelled one does, and never reaches the wire.
//
// The application installs it to keep the sends begun for one person from
// going on under the session of the next one signed in. One for the
// process; nullptr removes it.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace RequestGate {

using Rule = std::function<std::optional<std::string>()>;
void set(Rule rule);
// Why the request the running code starts may not leave, or nothing.
std::optional<std::string> refusal();

}  // namespace RequestGate
