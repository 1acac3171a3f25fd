#include "foundation/registries/HolderClaims.h"

#include <algorithm>
#include <map>

#include "foundation/helper/VeveHelper.h"
#include "foundation/utilities/AppLog.h"
#include "platform/core/Dispatch.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIViewController.h"

namespace {

struct Waiting {
    std::vector<std::string> holders;
    std::function<void()> action;
};

struct Claims {
    // Live claims per holder, in the order made.
    std::map<std::string, std::vector<HolderClaims::Claim*>> live;
    std::vector<Waiting> waiting;
    // Bumped by a reset: a release queued before it runs nothing.
    unsigned generation = 0;
};

// Kept for the life of the process: a screen released while the process
// ends still finds it.
Claims& claims() {
    static Claims* state = new Claims;
    return *state;
}

// Runs the waiting actions whose holders are all free now; the others wait on.
void runFreed() {
    auto& s = claims();
    std::vector<Waiting> ready, still;
    for (auto& w : s.waiting) (HolderClaims::anyClaimed(w.holders) ? still : ready).push_back(std::move(w));
    s.waiting = std::move(still);
    for (auto& w : ready)
        if (w.action) w.action();
}

}  // namespace

HolderClaims::Claim::Claim(std::string holder, Identity identity, const std::shared_ptr<UIViewController>& screen)
    : holder_(std::move(holder)), identity_(std::move(identity)), screen_(screen) {
    // A later step of open work holds the record its wizard was opened for,
    // not whatever the holder holds by the time the step loads; the claim of
    // other work on the same holder is no step of this wizard.
    auto& live = claims().live[holder_];
    auto earlier = std::find_if(live.begin(), live.end(),
                                [&screen](const Claim* claim) { return claim->isEarlierStepOf(screen); });
    record_ = earlier != live.end() ? (*earlier)->record() : identity_ ? identity_() : std::string();
    live.push_back(this);
}

bool HolderClaims::Claim::isEarlierStepOf(const std::shared_ptr<UIViewController>& later) const {
    auto earlier = screen_.lock();
    if (!earlier || !later || earlier == later) return false;
    // The steps of a wizard are pushed one over the other on its navigation.
    auto navigation = later->navigationController();
    if (!navigation || earlier->navigationController() != navigation) return false;
    const auto& stack = navigation->viewControllers();
    auto at = [&stack](const std::shared_ptr<UIViewController>& screen) {
        for (size_t i = 0; i < stack.size(); ++i)
            for (auto s = screen; s; s = s->parentViewController())
                if (s == stack[i]) return i;
        return stack.size();
    };
    return at(earlier) < at(later);
}

HolderClaims::Claim::~Claim() {
    auto& s = claims();
    auto it = s.live.find(holder_);
    if (it == s.live.end()) return;
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    if (!list.empty()) return;
    s.live.erase(it);
    if (s.waiting.empty()) return;
    // The wizard is being taken down (a navigation pops it): what waited
    // opens once that is over, not in the middle of it.
    unsigned generation = s.generation;
    DispatchQueue::main()->async([generation] {
        if (claims().generation == generation) runFreed();
    });
}

bool HolderClaims::Claim::stillHolds() const { return !identity_ || identity_() == record_; }

bool HolderClaims::Claim::readyToSend() const {
    if (stillHolds()) return true;
    AppLog::log("The " + holder_ + " holder no longer holds " + record_ + " (now " +
                (identity_ ? identity_() : std::string()) + "): nothing is sent");
    VeveHelper::showAlertVCtrlYesNo(nullptr, kReplacedTitle, kReplacedMessage, "Đồng ý");
    return false;
}

void HolderClaims::Claim::choose(const std::function<void()>& change) {
    bool held = stillHolds();
    // The earlier steps of this screen's wizard hold the record it took
    // from them: what a later step chooses, its wizard chose.
    std::vector<Claim*> steps;
    if (held) {
        auto later = screen_.lock();
        for (Claim* claim : claims().live[holder_])
            if (claim != this && claim->record_ == record_ && claim->isEarlierStepOf(later)) steps.push_back(claim);
    }
    if (change) change();
    if (!held) return;
    record_ = identity_ ? identity_() : std::string();
    // Only the steps still open after the change follow it.
    auto it = claims().live.find(holder_);
    if (it == claims().live.end()) return;
    for (Claim* step : steps)
        if (std::find(it->second.begin(), it->second.end(), step) != it->second.end()) step->record_ = record_;
}

bool HolderClaims::readyToSend(const std::string& holder, const Claim* own) {
    if (own) return own->readyToSend();
    if (!isClaimed(holder)) return true;
    AppLog::log("A screen without a claim would send through the claimed " + holder + " holder: nothing is sent");
    VeveHelper::showAlertVCtrlYesNo(nullptr, kReplacedTitle, kReplacedMessage, "Đồng ý");
    return false;
}

std::shared_ptr<HolderClaims::Claim> HolderClaims::claim(const std::string& holder, Identity identity,
                                                         const std::shared_ptr<UIViewController>& screen) {
    return std::make_shared<Claim>(holder, std::move(identity), screen);
}

bool HolderClaims::isClaimed(const std::string& holder) {
    auto it = claims().live.find(holder);
    return it != claims().live.end() && !it->second.empty();
}

bool HolderClaims::mayReset(const std::string& holder, const Claim* claimant) {
    auto it = claims().live.find(holder);
    if (it == claims().live.end() || it->second.empty()) return true;
    return claimant && std::find(it->second.begin(), it->second.end(), claimant) != it->second.end();
}

bool HolderClaims::anyClaimed(const std::vector<std::string>& holders) {
    return std::any_of(holders.begin(), holders.end(), [](const std::string& h) { return isClaimed(h); });
}

std::string HolderClaims::claimedRecord(const std::string& holder) {
    auto it = claims().live.find(holder);
    if (it == claims().live.end() || it->second.empty()) return {};
    return it->second.front()->record();
}

void HolderClaims::whenFree(const std::vector<std::string>& holders, std::function<void()> action) {
    if (!action) return;
    if (!anyClaimed(holders)) {
        action();
        return;
    }
    AppLog::log("Open work uses a holder this opening would refill: it waits until that work is left");
    claims().waiting.push_back({holders, std::move(action)});
}

void HolderClaims::resetForTesting() {
    auto& s = claims();
    // Screens a previous test left behind claim nothing in the next.
    s.waiting.clear();
    s.live.clear();
    ++s.generation;
}

void HolderClaimant::claimHolder(const std::string& holder, HolderClaims::Identity identity) {
    holder_ = holder;
    if (claim_) return;
    // The claimant is a screen: its place in its navigation tells the steps
    // of its own wizard from other work.
    std::shared_ptr<UIViewController> screen;
    if (auto* self = dynamic_cast<UIViewController*>(this)) screen = self->weak_from_this().lock();
    claim_ = HolderClaims::claim(holder, std::move(identity), screen);
}

void HolderClaimant::chooseHeld(const std::function<void()>& change) {
    // The change may end the screen's claim (it leaves the screen): the
    // claim lasts until the change is over.
    if (auto claim = claim_)
        claim->choose(change);
    else if (change)
        change();
}
