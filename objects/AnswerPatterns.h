// How the object service client reads one answer of the main web service.
//
// An answer ends in exactly one of three outcomes, so a screen waiting with a
// progress overlay always hears back:
//   accepted  status 200, the envelope and the code "0": the operation
//             builds its result from the envelope and calls its completion;
//   refused   the completion with no result, a code and a message: another
//             code of the envelope, or an answer of status 200 without the
//             envelope (also a body that is not JSON, or JSON that is no
//             object), which the service sends when the session is gone and
//             which reads as ("3", "Mất session, vui lòng đăng nhập lại!");
//   failed    the error callback: an HTTP status other than 200 gives an
//             error of the domain "HTTPDOMAIN" whose code is the status, a
//             transport failure the platform's error, and an answer that
//             cannot be read (JSON nested too deeply, an envelope whose code
//             is no code: see AnswerEnvelope::isUnreadable) the no-answer
//             error; a list whose records would take more memory than the
//             setting answerRecordBudgetBytes allows gives the request
//             layer's too-large error (BaseProxy::answerTooLargeError).
// Two patterns differ only in what the user sees besides:
//   sharedCheck  the service's shared check: an HTTP error also shows the
//                alert "Thông Báo" with the error's description and
//                "Đồng ý" (the error callback does not wait for it), and the
//                code "3" first opens the session prompt with the message;
//   direct       nothing is shown; the screen judges the code itself.
//   envelopeRequired  as direct, but an answer of status 200 without the
//                envelope fails with the no-answer error instead of reading
//                as a lost session (operations whose screens would
//                otherwise hear nothing).
// Each outcome is read from the answer it was handed; no state is shared
// between answers, so overlapping requests never mix.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "foundation/requests/BaseProxy.h"
#include "platform/core/NSError.h"

enum class AnswerPattern {
    sharedCheck,
    direct,
    envelopeRequired,
};

namespace AnswerPatterns {
// Texts of the answers the client makes up itself.
inline constexpr const char* kLostSessionCode = "3";
inline constexpr const char* kLostSessionMessage = "Mất session, vui lòng đăng nhập lại!";
inline constexpr const char* kNoDataMessage = "Không có dữ liệu!";
inline constexpr const char* kAlertTitle = "Thông Báo";
inline constexpr const char* kAlertButton = "Đồng ý";
}  // namespace AnswerPatterns

struct AnswerOutcome {
    enum class Kind { accepted, refused, failed };
    Kind kind = Kind::failed;
    // refused: what the completion gets besides "no result".
    std::string code;
    std::string message;
    // failed: what the error callback gets.
    NSError error;
    // What the user sees besides (sharedCheck only).
    bool showsHttpAlert = false;
    bool opensSessionPrompt = false;
    // accepted (and refused with an envelope): the answer as read.
    std::optional<AnswerEnvelope> answer;
};

namespace AnswerPatterns {
// The outcome of an answer with that HTTP status and body.
AnswerOutcome read(AnswerPattern pattern, long statusCode, const std::vector<uint8_t>& body);
// The same, handing the objects of the result list to `items` while the
// answer is read (AnswerEnvelope::readTakingResults); `items` may be null.
// A list that `items` refuses as over its budget fails with
// BaseProxy::answerTooLargeError, as an answer past the size limit does.
AnswerOutcome read(AnswerPattern pattern, long statusCode, const std::vector<uint8_t>& body,
                   AnswerEnvelope::ResultItems* items);
// The outcome of an exchange that failed before an answer came.
AnswerOutcome transportFailure(const NSError& error);
}  // namespace AnswerPatterns
