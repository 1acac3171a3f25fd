/*
 * Keeps the ordered list of entries that decides whether a send may end, along with its screen,
 * overlay and callbacks. The constructor enters the work, later calls append or remove entries,
 * and most queries search the list from the front with a predicate. Entries are removed by pointer
 * identity, so a caller hands back the one it was given or found. The take functions empty a
 * member into the caller's hands, so a repeated call yields nothing unless something was stored in
 * between.
 */
#include "foundation/controls/SubmissionRecord.h"

#include <algorithm>
#include <utility>

#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"

SubmissionRecord::SubmissionRecord(std::uint64_t id, std::string what, std::weak_ptr<UIViewController> screen)
    : id_(id),
      what_(std::move(what)),
      session_(SignInSession::now()),
      person_(SignInSession::account()),
      screen_(std::move(screen)) {
    keep(Keep::Kind::underWay);
}

// Outcomes, questions and holds stay listed, so keptFromEnding can still be true afterwards.
void SubmissionRecord::giveUp() {
    givenUp_ = true;
    letGoOfWork();
}

SubmissionRecord::KeepPtr SubmissionRecord::keep(Keep::Kind kind) {
    auto entry = std::make_shared<Keep>();
    entry->kind = kind;
    if (kind == Keep::Kind::outcome) entry->riders = std::make_shared<std::vector<std::function<void()>>>();
    keeps_.push_back(entry);
    return entry;
}

void SubmissionRecord::drop(const KeepPtr& entry) {
    auto it = std::find(keeps_.begin(), keeps_.end(), entry);
    if (it == keeps_.end()) return;
    // Moved out first, so that if this is the last reference, the entry is destroyed after the
    // erase and its destructors meet a list without it.
    KeepPtr gone = std::move(*it);
    keeps_.erase(it);
}

SubmissionRecord::KeepPtr SubmissionRecord::first(const std::function<bool(const Keep&)>& matches) const {
    for (const auto& entry : keeps_)
        if (matches(*entry)) return entry;
    return nullptr;
}

bool SubmissionRecord::keptFromEnding() const {
    return first([](const Keep& e) { return e.keepsTheSend(); }) != nullptr;
}

// With underWay alone this is false and keptFromEnding true; adding a question makes both true,
// while a beside entry changes neither.
bool SubmissionRecord::keptBeyondItsWork() const {
    return first([](const Keep& e) { return e.keepsTheSend() && e.kind != Keep::Kind::underWay; }) != nullptr;
}

// The check keeps a second work entry out: letGoOfWork drops one, and a leftover would keep the
// send from ending.
void SubmissionRecord::workIsOut() {
    if (!first([](const Keep& e) { return e.kind == Keep::Kind::underWay; })) keep(Keep::Kind::underWay);
}

void SubmissionRecord::letGoOfWork() {
    if (auto work = first([](const Keep& e) { return e.kind == Keep::Kind::underWay; })) drop(work);
}

SubmissionRecord::KeepPtr SubmissionRecord::firstOutcome() const {
    return first([](const Keep& e) { return e.kind == Keep::Kind::outcome; });
}

SubmissionRecord::KeepPtr SubmissionRecord::outcomeOnShow() const {
    auto shown = firstOutcome();
    return shown && shown->onShow ? shown : nullptr;
}

SubmissionRecord::KeepPtr SubmissionRecord::lastRaised() const {
    KeepPtr last;
    for (const auto& entry : keeps_)
        if (entry->kind == Keep::Kind::outcome && entry->raised) last = entry;
    return last;
}

// A null alert matches the first outcome that has no alert yet.
SubmissionRecord::KeepPtr SubmissionRecord::outcomeWith(const std::shared_ptr<UIAlertController>& alert) const {
    return first([&alert](const Keep& e) { return e.kind == Keep::Kind::outcome && e.alert == alert; });
}

SubmissionRecord::KeepPtr SubmissionRecord::beside(const std::shared_ptr<UIAlertController>& other) const {
    return first([&other](const Keep& e) {
        return e.kind == Keep::Kind::beside && (!other || e.other.lock() == other);
    });
}

std::vector<SubmissionRecord::KeepPtr> SubmissionRecord::takeKeeps() {
    auto taken = std::move(keeps_);
    keeps_.clear();
    return taken;
}

std::shared_ptr<SubmissionPlace> SubmissionRecord::placeRaisedAlertsIn(std::shared_ptr<SubmissionPlace> place) {
    return std::exchange(placeOfRaised_, std::move(place));
}

bool SubmissionRecord::keepScreen() {
    if (keptScreen_) return false;
    keptScreen_ = screen_.lock();
    return true;
}

std::shared_ptr<UIViewController> SubmissionRecord::takeScreen() { return std::exchange(keptScreen_, nullptr); }

void SubmissionRecord::putUpOverlay(const std::shared_ptr<UIView>& view) {
    overlay_ = ProgressHUD::showHUDAddedTo(view, true);
    overlayOn_ = view;
}

void SubmissionRecord::takeDownOverlay() {
    auto shown = overlay_.lock();
    // Cleared before hiding, so overlay() is already null during hide; overlayOn_ stays for
    // putBackOverlay.
    overlay_.reset();
    if (shown) shown->hide(true);
}

void SubmissionRecord::putBackOverlay() {
    if (overlay_.lock()) return;
    if (auto view = overlayOn_.lock()) overlay_ = ProgressHUD::showHUDAddedTo(view, true);
}

std::function<void()> SubmissionRecord::takeKeepForAnotherPerson() { return std::exchange(keepForAnotherPerson_, {}); }

std::vector<std::function<void()>> SubmissionRecord::takeHeld() {
    auto held = std::move(held_);
    // A moved-from vector has unspecified contents, hence the explicit clear.
    held_.clear();
    return held;
}
