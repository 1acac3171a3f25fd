// The shared holders an open wizard reads and sends from (the star rating's
// state, the acceptance forms, the outside-plant and container holders):
// the application has one of each, so whatever opens another record refills
// the one an open wizard is showing.
//
// A wizard's screen claims its holder while it lives. Anything that would
// refill a holder for another record asks first: a tapped banner waits until
// every claim on its holders has ended and opens then, once; a load finds
// the holder claimed and changes nothing. A claim also remembers which
// record its holder held when it was made: a wizard whose holder no longer
// holds that record sends nothing (stillHolds).
//
// The record is the screen's: what the screen itself chooses (a plan, a tab,
// a row of its own list) moves its claim along (Claim::choose); only a change
// made by something else makes it refuse. A reset of a claimed holder
// (ShareValues' form resets) names the claim that asks for it, and changes
// nothing unless that is a claim on the holder (mayReset): whatever screen
// resets the shared form while a wizard holds it, the wizard's record stays,
// and the reset says it did not happen. A later step of a wizard takes the
// record of its own wizard's earlier steps (the screens under it in its
// navigation), never that of other work claiming the same holder. A screen
// that sends through a claimed holder without a claim of its own is refused.
//
// Every call on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class UIViewController;

class HolderClaims {
public:
    // The holders, by the name their claims and their openers use.
    static constexpr const char* kStarRating = "star rating";
    static constexpr const char* kAcceptance = "point-set acceptance";
    static constexpr const char* kCableAcceptance = "cable acceptance";
    static constexpr const char* kOutsidePlant = "outside plant";
    static constexpr const char* kContainer = "container";
    static constexpr const char* kPopChecklist = "POP checklist";

    // What a wizard says when its holder no longer holds its record.
    static constexpr const char* kReplacedTitle = "Thông Báo";
    static constexpr const char* kReplacedMessage =
        "Dữ liệu của phiếu đang mở đã bị thay đổi bởi một phiếu khác. Không có dữ liệu nào được gửi, vui lòng mở "
        "lại phiếu.";

    // Reads which record the holder holds now (a code, an id, an address).
    using Identity = std::function<std::string()>;

    class Claim {
    public:
        // `screen`: the screen that claims (none: a claim of no wizard,
        // which neither takes nor gives an earlier step's record).
        Claim(std::string holder, Identity identity, const std::shared_ptr<UIViewController>& screen = nullptr);
        ~Claim();
        Claim(const Claim&) = delete;
        Claim& operator=(const Claim&) = delete;
        const std::string& holder() const { return holder_; }
        // The record held when the claim was made.
        const std::string& record() const { return record_; }
        // Whether the holder still holds that record.
        bool stillHolds() const;
        // Before a send: true when the holder still holds the record; else
        // the wizard's alert ("Thông Báo", kReplacedMessage, "Đồng ý") is
        // shown on the top-most screen, and false: nothing is to be sent.
        bool readyToSend() const;
        // The screen itself changes what the holder holds: `change` runs and
        // the claim holds what the holder holds after it. A record that was
        // replaced by something else before stays replaced: a choice of the
        // screen never makes good what another opening changed. A reset the
        // screen makes of its holder is such a change, asked for with this
        // claim (mayReset). The claims of the earlier steps of the screen's
        // wizard that held the same record follow too: a later step's choice
        // is its wizard's.
        void choose(const std::function<void()>& change);

    private:
        friend class HolderClaims;
        // Whether `later`, a screen claiming now, is a later step of the
        // wizard this claim's screen belongs to.
        bool isEarlierStepOf(const std::shared_ptr<UIViewController>& later) const;

        std::string holder_;
        Identity identity_;
        std::string record_;
        std::weak_ptr<UIViewController> screen_;
    };

    // The screen keeps the claim; it ends when the claim is released.
    static std::shared_ptr<Claim> claim(const std::string& holder, Identity identity,
                                        const std::shared_ptr<UIViewController>& screen = nullptr);
    static bool isClaimed(const std::string& holder);
    // Whether `claimant` (none: whatever asks has no claim) may reset the
    // holder now: nothing claims it, or `claimant` is a live claim on it.
    // A claimant resets as one of its choices (Claim::choose), so that its
    // claim holds the emptied record after it.
    static bool mayReset(const std::string& holder, const Claim* claimant);
    static bool anyClaimed(const std::vector<std::string>& holders);
    // The record the first live claim holds ("" when unclaimed). A later
    // step of the same wizard holds that record too: the later steps of a
    // wizard send what its first step was opened for.
    static std::string claimedRecord(const std::string& holder);
    // Before a send through `holder` by a screen whose claim is `own` (none
    // when it has none): its own claim's readyToSend; without one, true only
    // while nothing claims the holder, else the alert of readyToSend and
    // false: open work holds it, and what the screen would send is not
    // known to be what it shows.
    static bool readyToSend(const std::string& holder, const Claim* own);

    // Runs `action` now when none of `holders` is claimed, else once every
    // claim on them ended (on a later turn of the main queue, in the order
    // held). An action held again then waits again.
    static void whenFree(const std::vector<std::string>& holders, std::function<void()> action);

    // Tests: forgets every claim and what waited for them.
    static void resetForTesting();
};

// A screen of open work: it claims its holder once (when its view loads)
// and keeps the claim for as long as it lives, or until it releases it.
class HolderClaimant {
public:
    virtual ~HolderClaimant() = default;

protected:
    void claimHolder(const std::string& holder, HolderClaims::Identity identity);
    // Before a send: whether the holder still holds the record the screen
    // was opened for; if not, the screen says so and nothing is sent. A
    // screen that has no claim (it released it, or never claimed) is
    // refused while other work claims the holder.
    bool holderReadyToSend() const { return HolderClaims::readyToSend(holder_, claim_.get()); }
    // A screen kept for reuse (a list's task map) ends its claim when it is
    // left, and claims anew for the next record it shows.
    void releaseHolder() { claim_.reset(); }
    // The screen itself changes what its holder holds (a plan it picked, a
    // tab it shows): its claim follows (HolderClaims::Claim::choose).
    void chooseHeld(const std::function<void()>& change);
    // The claim the screen asks with when it resets its holder (none when
    // it has none: then only an unclaimed holder is reset).
    const HolderClaims::Claim* ownClaim() const { return claim_.get(); }
    // A part of a screen (a tab placed in it) sends under the screen's
    // claim and moves it with its own choices.
    void takeClaimOf(const HolderClaimant& screen) {
        holder_ = screen.holder_;
        claim_ = screen.claim_;
    }
    // The holder a part sends through before it was given a claim.
    void sendsThrough(const std::string& holder) {
        if (holder_.empty()) holder_ = holder;
    }

private:
    std::string holder_;
    std::shared_ptr<HolderClaims::Claim> claim_;
};
