/*
 * Sorts an HTTP status and body into one AnswerOutcome through a chain of checks in which the
 * first match decides. The status is tested before the body is parsed, then size, readability,
 * envelope and code follow in that order. The pattern changes the two display flags and how a
 * missing envelope is classed; showing anything is left to the caller.
 */
#include "objects/AnswerPatterns.h"

namespace AnswerPatterns {

AnswerOutcome read(AnswerPattern pattern, long statusCode, const std::vector<uint8_t>& body) {
    return read(pattern, statusCode, body, nullptr);
}

AnswerOutcome read(AnswerPattern pattern, long statusCode, const std::vector<uint8_t>& body,
                   AnswerEnvelope::ResultItems* items) {
    AnswerOutcome outcome;
    bool shared = pattern == AnswerPattern::sharedCheck;
    if (statusCode != 200) {
        outcome.kind = AnswerOutcome::Kind::failed;
        outcome.error = BaseProxy::httpError(statusCode);
        outcome.showsHttpAlert = shared;
        return outcome;
    }
    AnswerEnvelope answer =
        items ? AnswerEnvelope::readTakingResults(body, statusCode, *items) : AnswerEnvelope::read(body, statusCode);
    if (answer.isTooLarge()) {
        outcome.kind = AnswerOutcome::Kind::failed;
        outcome.error = BaseProxy::answerOverBudgetError();
        return outcome;
    }
    if (answer.isUnreadable()) {
        outcome.kind = AnswerOutcome::Kind::failed;
        outcome.error = BaseProxy::noAnswerError();
        return outcome;
    }
    // Must precede the general no-envelope branch: a body of [] fails here under envelopeRequired,
    // but is refused with "3" under direct.
    if (!answer.hasEnvelope() && pattern == AnswerPattern::envelopeRequired) {
        outcome.kind = AnswerOutcome::Kind::failed;
        outcome.error = BaseProxy::noAnswerError();
        return outcome;
    }
    if (!answer.hasEnvelope()) {
        // The service drops the envelope when the session behind the
        // request's cookies is gone.
        outcome.kind = AnswerOutcome::Kind::refused;
        outcome.code = kLostSessionCode;
        outcome.message = kLostSessionMessage;
        outcome.opensSessionPrompt = shared;
        return outcome;
    }
    if (answer.errorCode() == "0") {
        outcome.kind = AnswerOutcome::Kind::accepted;
        outcome.code = "0";
        outcome.message = answer.message();
        // Moved last, since the message is read from the answer first.
        outcome.answer = std::move(answer);
        return outcome;
    }
    outcome.kind = AnswerOutcome::Kind::refused;
    outcome.code = answer.errorCode();
    outcome.message = answer.message();
    // Code "3" sets the flag under sharedCheck only; direct returns the same code with it false.
    outcome.opensSessionPrompt = shared && outcome.code == kLostSessionCode;
    outcome.answer = std::move(answer);
    return outcome;
}

// Takes no pattern: both display flags keep their false defaults, so even a sharedCheck request
// gets no HTTP alert from a transport failure.
AnswerOutcome transportFailure(const NSError& error) {
    AnswerOutcome outcome;
    outcome.kind = AnswerOutcome::Kind::failed;
    outcome.error = error;
    return outcome;
}

}  // namespace AnswerPatterns
