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
// Every call on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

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
        Claim(std::string holder, Identity identity);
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

    private:
        std::string holder_;
        Identity identity_;
        std::string record_;
    };

    // The screen keeps the claim; it ends when the claim is released.
    static std::shared_ptr<Claim> claim(const std::string& holder, Identity identity);
    static bool isClaimed(const std::string& holder);
    static bool anyClaimed(const std::vector<std::string>& holders);
    // The record the open wizard's claim holds ("" when unclaimed). A claim
    // made while the holder is claimed already holds that record too: the
    // later steps of a wizard send what its first step was opened for.
    static std::string claimedRecord(const std::string& holder);
    // Before a send from a screen that does not claim itself (a tab, a
    // popup of open work): whether every claim on the holder still holds
    // its record; else the alert of readyToSend, and false.
    static bool readyToSend(const std::string& holder);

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
protected:
    void claimHolder(const std::string& holder, HolderClaims::Identity identity) {
        if (!claim_) claim_ = HolderClaims::claim(holder, std::move(identity));
    }
    // Before a send: whether the holder still holds the record the screen
    // was opened for; if not, the screen says so and nothing is sent.
    bool holderReadyToSend() const { return !claim_ || claim_->readyToSend(); }
    // A screen kept for reuse (a list's task map) ends its claim when it is
    // left, and claims anew for the next record it shows.
    void releaseHolder() { claim_.reset(); }

private:
    std::shared_ptr<HolderClaims::Claim> claim_;
};
