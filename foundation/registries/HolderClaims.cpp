#include "foundation/registries/HolderClaims.h"

#include <algorithm>
#include <map>

#include "foundation/helper/VeveHelper.h"
#include "foundation/utilities/AppLog.h"
#include "platform/core/Dispatch.h"

namespace {

struct Waiting {
    std::vector<std::string> holders;
    std::function<void()> action;
};

struct Claims {
    // Live claims per holder, in the order made.
    std::map<std::string, std::vector<const HolderClaims::Claim*>> live;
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

HolderClaims::Claim::Claim(std::string holder, Identity identity)
    : holder_(std::move(holder)), identity_(std::move(identity)) {
    // A later step of open work holds the record its wizard was opened for,
    // not whatever the holder holds by the time the step loads.
    auto& live = claims().live[holder_];
    record_ = !live.empty() ? live.front()->record() : identity_ ? identity_() : std::string();
    live.push_back(this);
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

bool HolderClaims::readyToSend(const std::string& holder) {
    auto it = claims().live.find(holder);
    if (it == claims().live.end()) return true;
    // One alert at the most: the first claim that no longer holds says so.
    for (const Claim* claim : it->second)
        if (!claim->stillHolds()) return claim->readyToSend();
    return true;
}

std::shared_ptr<HolderClaims::Claim> HolderClaims::claim(const std::string& holder, Identity identity) {
    return std::make_shared<Claim>(holder, std::move(identity));
}

bool HolderClaims::isClaimed(const std::string& holder) {
    auto it = claims().live.find(holder);
    return it != claims().live.end() && !it->second.empty();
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
