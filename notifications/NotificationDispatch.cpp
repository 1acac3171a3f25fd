// The dispatch of one notification: marked seen (unseen ones only) and,
// side by side, opened by its kind.
#include <cstdio>
#include <vector>

#include "acceptance/AcceptanceFromNotification.h"
#include "acceptance/AcceptanceModels.h"
#include "checklists/container/ObjectProxyContainer.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/HolderClaims.h"
#include "foundation/registries/ShareData.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/utilities/AppLog.h"
#include "notifications/NotificationDetailViewController.h"
#include "notifications/NotificationProxy.h"
#include "notifications/NotificationViewController.h"
#include "objects/CheckListRecord.h"
#include "objects/ObjectProxy.h"
#include "platform/core/Foundation.h"
#include "platform/ui/ScreenFactory.h"
#include "star_rating/StarPopRecords.h"

namespace {

constexpr const char* kDispatchAlertTitle = "Thông Báo";

// The acceptance screens by kind: the class a notification opens, by nib.
struct AcceptanceScreenOfKind {
    const char* kind;
    const char* nib;
};
// A kind listed here also needs a row in NotificationFamilies::kinds(), since the dispatch looks
// there first and reaches this table only through openAcceptance.
constexpr AcceptanceScreenOfKind kAcceptanceScreens[] = {
    {"nghiemthu-td", "AcceptanceGeneralViewController"},
    {"nghiemthu-cap", "CableAcepptanceStepOneView"},
    {"nghiemthu-hannoi", "WeldingsAcceptanceGeneralViewController"},
    {"nghiemthu-vattu", "MaterialAcceptanceViewController"},
};

// Compares the text, not the pointers, and returns nullptr for a kind without a screen, which the
// caller has to test. The result points to a string literal, so it stays valid after the call.
const char* acceptanceNibOf(const std::string& kind) {
    for (const auto& screen : kAcceptanceScreens)
        if (kind == screen.kind) return screen.nib;
    return nullptr;
}

// Stored and synchronized in one step, so that what opens next already reads the new value from
// the defaults.
void keepSetting(const char* key, const std::string& value) {
    auto& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setString(key, value);
    defaults.synchronize();
}

// Gives six decimals, so 10.5 becomes "10.500000". The buffer fits the longest finite float: a
// sign, 39 digits, the point, six decimals and the closing zero make 48 characters.
std::string positionText(float value) {
    char text[48];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return text;
}

}  // namespace

// What differs between the four checklist families; the rest of their
// opening is one routine (openChecklistFamily).
struct NotificationViewController::ChecklistFamily {
    using StateRequest = void (NotificationProxy::*)(const std::string&, NotificationProxy::CheckListCompletion,
                                                     BaseProxy::ErrorHandler);
    using Reopen = void (NotificationViewController::*)(const std::shared_ptr<CheckListRecord>&);
    using OpenTask = void (NotificationViewController::*)(const std::shared_ptr<CheckListRecord>&, const std::string&,
                                                          const std::string&);
    // A pointer to a member of the proxy: openChecklistFamily supplies the proxy object, the
    // checklist id and the two callbacks, so the families differ here only in which request is
    // named.
    StateRequest stateRequest;
    // The message of a checklist the service no longer has.
    const char* notFound;
    // A failed state request shows nothing (the overlay only comes down).
    bool quietTransportFailure;
    // A finished checklist without a rating: the active flags are written
    // from its state first.
    bool writesActiveFlags;
    // Takes only the checklist, because a finished one is reopened without a check-in and needs no
    // position from the caller.
    Reopen reopenFinished;
    // An open checklist ("1", "2"): the check-in, then the opening.
    OpenTask openTask;
};

// Holds static tables only and is never given state. They are function-local statics, built on
// first use and kept until the program ends, which is why openChecklistFamily may carry a bare
// pointer to a family into callbacks that run much later.
struct NotificationFamilies {
    using Family = NotificationViewController::ChecklistFamily;
    // What a kind opens, and the outside-plant mode it keeps first.
    struct KindRoute {
        // Matched against the notification's type by exact text, so each kind should appear in one
        // row only: the search stops at the first match.
        const char* kind;
        const char* mode;
        void (NotificationViewController::*open)(const std::shared_ptr<NotificationModel>&);
        // The shared holder its opening refills (nullptr: none).
        const char* holder;
    };
    // Read twice per tap: holdersTakenBy looks up the holder before anything starts, and
    // updateStatusAndShowDetailNoti looks up the mode and the opening. Keeping both in one row
    // stops them from drifting apart.
    static const std::vector<KindRoute>& kinds() {
        using N = NotificationViewController;
        static const std::vector<KindRoute> table = {
            {"system", nullptr, &N::openSystemMessage, nullptr},
            {"bt-pop", nullptr, &N::ViewDetailPOPWithCheckListID, HolderClaims::kPopChecklist},
            // The outside-plant kinds keep the mode first, which the open
            // task's steps read too.
            {"bt-ngoaivi", NgoaiViSettings::kMaintenance, &N::ViewDetailNotiDetailBTNVWithObject,
             HolderClaims::kOutsidePlant},
            {"ks-ngoaivi", NgoaiViSettings::kInspection, &N::ViewDetailNotiKSNVWithCheckListID,
             HolderClaims::kOutsidePlant},
            {"bt-container", nullptr, &N::ViewDetailContainerWithCheckListID, HolderClaims::kContainer},
            {"star-pop", nullptr, &N::openStarRating, HolderClaims::kStarRating},
            {"star-pop-qtv", nullptr, &N::openStarRating, HolderClaims::kStarRating},
            // Point sets and welds share the acceptance form; cables and
            // materials the cable form.
            {"nghiemthu-td", nullptr, &N::openAcceptance, HolderClaims::kAcceptance},
            {"nghiemthu-cap", nullptr, &N::openAcceptance, HolderClaims::kCableAcceptance},
            {"nghiemthu-hannoi", nullptr, &N::openAcceptance, HolderClaims::kAcceptance},
            {"nghiemthu-vattu", nullptr, &N::openAcceptance, HolderClaims::kCableAcceptance},
        };
        return table;
    }
    static const Family& pop() {
        // The values are positional, in the order of the fields of ChecklistFamily. The two flags
        // side by side are quietTransportFailure and then writesActiveFlags; swapping them still
        // compiles.
        static const Family family{&NotificationProxy::getNotiDetail, NotificationViewController::kMaintenanceNotFound,
                                   false, true, &NotificationViewController::checkCell,
                                   &NotificationViewController::CheckInPOPWith};
        return family;
    }
    static const Family& maintenance() {
        // The only family with a quiet transport failure: the overlay comes down and the opening
        // ends without an alert.
        static const Family family{&NotificationProxy::getNotiDetailBTNV,
                                   NotificationViewController::kMaintenanceNotFound, true, true,
                                   &NotificationViewController::showViewControlerDetailNgoaiViWithObject,
                                   &NotificationViewController::openMaintenanceTask};
        return family;
    }
    static const Family& inspection() {
        // Reopens finished work the same way as maintenance, but has its own request, its own
        // not-found message and its own rule for open tasks.
        static const Family family{&NotificationProxy::getNotiDetailKSNV,
                                   NotificationViewController::kInspectionNotFound, false, true,
                                   &NotificationViewController::showViewControlerDetailNgoaiViWithObject,
                                   &NotificationViewController::openInspectionTask};
        return family;
    }
    static const Family& container() {
        // The only family that leaves the active flags alone when a finished checklist is
        // reopened.
        static const Family family{&NotificationProxy::getNotiDetailContainer,
                                   NotificationViewController::kMaintenanceNotFound, false, false,
                                   &NotificationViewController::checkCellContainer,
                                   &NotificationViewController::CheckInContainer};
        return family;
    }
};

// ==== Entry =========================================================================

void NotificationViewController::updateStatusAndShowDetailNoti(
    const std::shared_ptr<UIViewController>&, const std::shared_ptr<NotificationModel>& datanotify,
    std::function<void(const std::shared_ptr<NotificationModel>&)> updateStatusComplete) {
    // Nothing has been started yet, so a null notification can simply return. The steps below run
    // in a fixed order: test the holders, begin the opening, prepare the screen, report the
    // notification as seen, then hand over to the route of its kind. The view controller passed in
    // is not used.
    if (!datanotify) return;
    // Open work keeps its holder: a notification tapped in the list over it
    // opens nothing (a tapped banner waits for that work instead).
    if (HolderClaims::anyClaimed(holdersTakenBy(*datanotify))) {
        AppLog::log("NotificationViewController: open work uses what the notification opens; nothing opens");
        showAlertBox(kDispatchAlertTitle, kOpenWorkInUse);
        // Returns before beginOpening, so there is no opening to end here.
        return;
    }
    // Admits one opening at a time. From here on, a path that opens nothing has to finish with
    // endOpening or alertAndEnd; one that forgets it leaves the opening marked as under way, and
    // later taps are ignored.
    if (!beginOpening()) {
        AppLog::log("NotificationViewController: an opening is under way; the tap is ignored");
        return;
    }
    // The kept screen of push banners may never have been shown: its set-up
    // (position, photo queue) runs now.
    loadViewIfNeeded();
    // Asked for only while the kept token is empty, so one fetched earlier is used again.
    if (ShareValues::instance()->tokenUploadImageVaultrix().empty()) getTokenUploadImage();
    if (!datanotify->seen()) {
        updateStatusNoti(datanotify->notification_id(), [datanotify, updateStatusComplete] {
            // Set in the answer callback and not before the request, so a request that fails
            // leaves the notification unseen and the next opening reports it again. The callback
            // holds the notification by shared pointer, which keeps it alive until then.
            datanotify->setSeen(true);
            if (updateStatusComplete) updateStatusComplete(datanotify);
        });
    }
    // Kinds compare exactly: one that differs only in letter case opens
    // nothing.
    for (const auto& route : NotificationFamilies::kinds()) {
        if (datanotify->type() != route.kind) continue;
        // Has to be stored before the route runs: checkInWithObject later sends
        // NgoaiViSettings::mode() to the service. Kinds without a mode leave the stored one as it
        // was.
        if (route.mode) keepSetting(NgoaiViSettings::kModeKey, route.mode);
        (this->*route.open)(datanotify);
        // The opening now belongs to the routine just called, which ends it in its own time, often
        // only after a service answer. Ending it here would let a second tap in too early.
        return;
    }
    // Reached only when no row matched. No routine has taken over the opening, so it is ended
    // here; the seen report above has already been sent.
    endOpening();
}

// Gives at most one name. For "bt-pop" that is HolderClaims::kPopChecklist; "system" and unknown
// kinds give an empty list, as they refill no holder. Nothing is changed, so it can be asked
// before the opening begins.
std::vector<std::string> NotificationViewController::holdersTakenBy(const NotificationModel& notification) const {
    for (const auto& route : NotificationFamilies::kinds())
        if (notification.type() == route.kind) return route.holder ? std::vector<std::string>{route.holder}
                                                                   : std::vector<std::string>{};
    return {};
}

void NotificationViewController::openSystemMessage(const std::shared_ptr<NotificationModel>& notification) {
    // Needs no request: the text to show is already in the notification.
    showAlertWithActionSystemWithMessage(notification->des());
}

void NotificationViewController::openStarRating(const std::shared_ptr<NotificationModel>& notification) {
    auto record = starRecordOf(*notification);
    // A record without a code counts as missing too, so the user gets the alert and no screen
    // opens without a checklist. The type goes along to the opening because "star-pop" and
    // "star-pop-qtv" share this routine.
    if (!record || record->ch_code().empty())
        alertAndEnd(kDispatchAlertTitle, kNoStarRating);
    else
        ViewDetailStartPOP(record, notification->type());
}

void NotificationViewController::openAcceptance(const std::shared_ptr<NotificationModel>& notification) {
    auto record = acceptanceRecordOf(*notification);
    // The plan code is all that the acceptance screen receives from the record, so an empty one is
    // stopped here, before a screen is loaded.
    if (!record || record->planCode().empty())
        alertAndEnd(kDispatchAlertTitle, kNoPlan);
    else
        ViewDetailNghiemThuWithType(notification->type(), record);
}

// The completion runs only when the service answers. A failed request is dropped without a
// message, since the opening goes on beside it and does not depend on it.
void NotificationViewController::updateStatusNoti(const std::string& notificationId, std::function<void()> completion) {
    ShareData::instance()->notificationProxy()->updateStatusNotify(
        notificationId,
        [completion](const nlohmann::json&, const std::string&, const std::string& message) {
            AppLog::log("UpdateStatusNotify:" + message);
            if (completion) completion();
        },
        [](const NSError&) {});
}

void NotificationViewController::showAlertWithActionSystemWithMessage(const std::string& message) {
    auto sheet = UIAlertController::alertControllerWithTitle(std::string(kDispatchAlertTitle), message,
                                                             UIAlertControllerStyleActionSheet);
    sheet->addAction(UIAlertAction::actionWithTitle(kCancel, UIAlertActionStyleCancel));
    // A controller whose view is in no window cannot present anything. That is the case for a kept
    // screen that was never shown, so the topmost controller presents the sheet instead.
    auto host = view() && view()->window() ? sharedAs<UIViewController>()
                                           : UIApplication::sharedApplication().topMostViewController();
    if (host) host->presentViewController(sheet, true);
    // Styled after the presentation, and only if the sheet has subviews: front() on an empty list
    // is undefined.
    if (auto inner = sheet->view(); inner && !inner->subviews().empty()) {
        inner->subviews().front()->setBackgroundColor(UIColor::whiteColor());
        inner->subviews().front()->layer()->setCornerRadius(16);
    }
    // The opening ends as soon as the sheet has been handed over, not when the user closes it.
    endOpening();
}

// Parses the source on first need and keeps the result in the notification, so later calls return
// the same record. That is why the parameter is not const. Without a kept record and without a
// source the result is null.
std::shared_ptr<CheckListStarPopRecord> NotificationViewController::starRecordOf(NotificationModel& notification) {
    if (!notification.data_star_pop() && notification.source())
        notification.setData_star_pop(CheckListStarPopRecord::parseModel(*notification.source()));
    return notification.data_star_pop();
}

// Keeps its record like starRecordOf, but makes the object first and then fills it. With a source
// the result is therefore not null even if the data held no plan, which is why openAcceptance also
// tests the plan code.
std::shared_ptr<NghiemThuModel> NotificationViewController::acceptanceRecordOf(NotificationModel& notification) {
    if (!notification.Nghiemthu_model() && notification.source()) {
        auto record = std::make_shared<NghiemThuModel>();
        record->pasreDataWith(*notification.source());
        notification.setNghiemthu_model(record);
    }
    return notification.Nghiemthu_model();
}

// ==== Checklist families ================================================================

void NotificationViewController::ViewDetailPOPWithCheckListID(const std::shared_ptr<NotificationModel>& n) {
    // The route table needs openings that take just a notification, so this one and the three
    // after it only choose the family; the work is in openChecklistFamily.
    openChecklistFamily(NotificationFamilies::pop(), n);
}
void NotificationViewController::ViewDetailNotiDetailBTNVWithObject(const std::shared_ptr<NotificationModel>& n) {
    openChecklistFamily(NotificationFamilies::maintenance(), n);
}
void NotificationViewController::ViewDetailNotiKSNVWithCheckListID(const std::shared_ptr<NotificationModel>& n) {
    openChecklistFamily(NotificationFamilies::inspection(), n);
}
void NotificationViewController::ViewDetailContainerWithCheckListID(const std::shared_ptr<NotificationModel>& n) {
    openChecklistFamily(NotificationFamilies::container(), n);
}

// Written out when asked for, so answerChecklistState passes on the position known when the state
// arrives, which may be newer than the one at the tap.
std::string NotificationViewController::latText() const { return positionText(lat_); }
std::string NotificationViewController::lngText() const { return positionText(lng_); }

void NotificationViewController::openChecklistFamily(const ChecklistFamily& family,
                                                     const std::shared_ptr<NotificationModel>& notification) {
    // Tested before the overlay goes up, so this exit has nothing to take down and only ends the
    // opening.
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) {
        endOpening();
        return;
    }
    showLoading();
    // A notification without a rating record gives an empty id; the request is still sent and its
    // answer decides what happens.
    std::string checkListId = notification->raringRecord() ? notification->raringRecord()->checkListId() : "";
    auto weak = weakNoti();
    // The callbacks outlive this call, so the family passed in has to outlive them as well. The
    // static tables of NotificationFamilies do; a family made on the stack would leave this
    // pointer dangling.
    const ChecklistFamily* table = &family;
    (ShareData::instance()->notificationProxy().get()->*family.stateRequest)(
        checkListId,
        [weak, table, notification](std::shared_ptr<CheckListRecord> state, const std::string& code,
                                    const std::string& message) {
            auto self = weak.lock();
            if (!self) {
                // The screen is gone, but the opening it began is still marked. endOpening works
                // without an instance, so the mark can be cleared here too.
                endOpening();
                return;
            }
            // Comes before any branch, since the next step may show an alert or raise the overlay
            // again for a check-in.
            self->stopLoading();
            // A "0" without a checklist is treated like a refusal, because answerChecklistState
            // reads the state without testing it.
            if (code != "0" || !state) {
                self->alertAndEnd(kDispatchAlertTitle, message);
                return;
            }
            self->answerChecklistState(*table, notification, state);
        },
        [weak, table](const NSError&) {
            // Moved to the main thread before the screen is touched. The weak pointer is locked
            // only there, so a screen that closes in between is noticed.
            VeveHelper::dispatchMain([weak, table] {
                auto self = weak.lock();
                if (!self) {
                    endOpening();
                    return;
                }
                self->stopLoading();
                if (table->quietTransportFailure)
                    endOpening();
                else
                    self->alertAndEnd(kNetworkTitle, kNetworkMessage);
            });
        });
}

void NotificationViewController::answerChecklistState(const ChecklistFamily& family,
                                                      const std::shared_ptr<NotificationModel>& notification,
                                                      const std::shared_ptr<CheckListRecord>& state) {
    // Decides by status, and the order matters: the rated "3" is tested before the plain "3". A
    // "3" with rating "4" and both texts filled opens the rating detail; a "3" with rating "0"
    // reopens the checklist directly; a "2" goes to the family's openTask with the current
    // position. A status such as "5" matches nothing and ends the opening without a message.
    const std::string& status = state->ch_status();
    if (status.empty()) {
        alertAndEnd(kDispatchAlertTitle, family.notFound);
    } else if (status == "3" && checkValueRatingRecord(notification->raringRecord())) {
        ViewDetailNotificationWith(notification, state);
    } else if (status == "3") {
        if (family.writesActiveFlags) setValueNgoaiViActive(state->ch_isActive());
        (this->*family.reopenFinished)(state);
    } else if (status == "1" || status == "2") {
        (this->*family.openTask)(state, latText(), lngText());
    } else {
        endOpening();
    }
}

bool NotificationViewController::checkValueRatingRecord(const std::shared_ptr<RatingRecord>& rating) {
    // All three conditions have to hold before the detail screen is worth showing. A rating of "4"
    // with an empty r_ratingAgain gives false, and the finished checklist is then reopened
    // directly.
    return rating && rating->r_rating() != "0" && !rating->r_ratingContent().empty() &&
           !rating->r_ratingAgain().empty();
}

void NotificationViewController::ViewDetailNotificationWith(const std::shared_ptr<NotificationModel>& notification,
                                                            const std::shared_ptr<CheckListRecord>& state) {
    auto detail = ScreenFactory::loadNibAs<NotificationDetailViewController>(NotificationDetailViewController::kNibName);
    auto navigation = openingNavigation();
    // Both are tested before anything is set, as a missing nib or navigation controller leaves
    // nothing to show.
    if (!detail || !navigation) {
        AppLog::log("NotificationViewController: the rating detail is not available; nothing opens");
        endOpening();
        return;
    }
    // Set before the push because the detail screen's viewDidLoad reads the rating once, when its
    // view loads. The type is needed later, when its button chooses how to open the checklist.
    detail->setRatingRecord(notification->raringRecord());
    detail->setNotiData(state);
    detail->setNotiType(notification->type());
    navigation->pushViewController(detail, true);
    // Ends with the push. The checklist itself opens only when the user taps the button there,
    // which does not go through this dispatch again.
    endOpening();
}

void NotificationViewController::setValueNgoaiViActive(const std::string& isActive) {
    auto data = ShareData::instance();
    // The stored tab and both flags change together: "0" gives tab "1" with both flags off, "1"
    // gives tab "2" with both on. Any other value leaves all three as they were.
    if (isActive == "0") {
        keepSetting("tabSelected", "1");
        data->setIsNgoaiViActive(false);
        data->setIsPopActive(false);
    } else if (isActive == "1") {
        keepSetting("tabSelected", "2");
        data->setIsNgoaiViActive(true);
        data->setIsPopActive(true);
    }
}

void NotificationViewController::showViewControlerDetailNgoaiViWithObject(
    const std::shared_ptr<CheckListRecord>& state) {
    // A "tapdiem" opens without a position test. Other types must first pass checkCurentFrom with
    // the object's recorded position.
    if (state->ch_type() == "tapdiem") {
        checkCellNgoaiVi(state, true);
        return;
    }
    auto location = itemLocationWith(state->ch_objLatLng());
    if (!checkCurentFrom(location)) {
        // Ended before the alert, because the alert's callback is empty here and no later step
        // would end the opening.
        endOpening();
        checkCurentLocationAlert(location, [](bool) {});
        return;
    }
    checkCellNgoaiVi(state, true);
}

void NotificationViewController::openMaintenanceTask(const std::shared_ptr<CheckListRecord>& state,
                                                     const std::string& lat, const std::string& lng) {
    // Three ways by type: "tapdiem" runs the check-in for points, "manchon" and "tucap" run the
    // one for objects, and "cap" and "hambe" open at once without a check-in, leaving the position
    // unused. An unlisted type opens nothing.
    const std::string& type = state->ch_type();
    if (type == "tapdiem")
        CheckInBTNV(state, lat, lng);
    else if (type == "manchon" || type == "tucap")
        openObjectWithCheckIn(state, lat, lng);
    else if (type == "cap" || type == "hambe")
        checkCellNgoaiVi(state, true);
    else
        endOpening();
}

void NotificationViewController::openInspectionTask(const std::shared_ptr<CheckListRecord>& state,
                                                    const std::string& lat, const std::string& lng) {
    // Unlike openMaintenanceTask, there is no list of known types: whatever is not a "tapdiem"
    // takes the object check-in, so "cap" and "hambe" need one here too.
    if (state->ch_type() == "tapdiem")
        CheckInKSNV(state, lat, lng);
    else
        openObjectWithCheckIn(state, lat, lng);
}

void NotificationViewController::openObjectWithCheckIn(const std::shared_ptr<CheckListRecord>& state,
                                                       const std::string& lat, const std::string& lng) {
    auto weak = weakNoti();
    // The work is queued on the main thread, so the screen is held weakly and looked up again when
    // the work runs. The texts and the checklist are copied into the closure, as the caller's
    // references may be gone by then.
    VeveHelper::dispatchMain([weak, state, lat, lng] {
        auto self = weak.lock();
        if (!self) {
            endOpening();
            return;
        }
        // Without a recorded position there is nothing to compare with, so the local test is
        // skipped and the check-in is sent directly.
        if (state->ch_objLatLng().empty()) {
            self->checkInWithObject(state, lat, lng, true);
            return;
        }
        auto location = itemLocationWith(state->ch_objLatLng());
        if (!self->checkCurentFrom(location)) {
            // The user is too far off for the local test, so no request is sent. The opening ends
            // first, since the answer to the alert is not used.
            endOpening();
            self->checkCurentLocationAlert(location, [](bool) {});
            return;
        }
        self->checkInWithObject(state, lat, lng, true);
    });
}

// ==== Check-ins ============================================================================

void NotificationViewController::runCheckIn(const std::string& lat, const std::string& lng, CheckInRequest request,
                                            std::function<void()> accepted) {
    // Shared by the four check-ins built with checkInRequestOf. Network and position are both
    // tested before the overlay goes up, so these early exits have nothing to take down.
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) {
        endOpening();
        return;
    }
    // The service judges the position: without a fix there is none to send.
    if (!hasFix_) {
        alertAndEnd(kDispatchAlertTitle, kNoFix);
        return;
    }
    showLoading();
    auto weak = weakNoti();
    request(
        lat, lng,
        [weak, accepted](const std::string& code, const std::string& message) {
            auto self = weak.lock();
            if (!self) {
                endOpening();
                return;
            }
            self->stopLoading();
            // On "0" the opening is not ended here: it continues in accepted, which opens the
            // checklist. A refusal shows the service's message and ends it.
            if (code == "0")
                accepted();
            else
                self->alertAndEnd(kDispatchAlertTitle, message);
        },
        [weak] {
            // Hops to the main thread before using the screen and then shows the general network
            // alert; the error's own text has already been dropped by checkInRequestOf.
            VeveHelper::dispatchMain([weak] {
                auto self = weak.lock();
                if (!self) {
                    endOpening();
                    return;
                }
                self->stopLoading();
                self->alertAndEnd(kNetworkTitle, kNetworkMessage);
            });
        });
}

namespace {
// A check-in request of the object service as the check-in routine runs it.
template <class Send>
auto checkInRequestOf(Send send) {
    // Fits a proxy call to the shape runCheckIn expects. The proxy's answer has three values and
    // its failure an error; only code and message, or the bare fact of failure, are passed on. The
    // send function is copied into the result, so it may be a temporary.
    return [send](const std::string& lat, const std::string& lng,
                  std::function<void(const std::string&, const std::string&)> answered,
                  std::function<void()> failed) {
        send(
            lat, lng,
            [answered](const std::optional<std::string>&, const std::string& code, const std::string& message) {
                answered(code, message);
            },
            [failed](const NSError&) { failed(); });
    };
}

// The active flag a TD-point check-in writes: NO for a checklist not
// started, YES for a started one.
void markTdPointActive(const std::string& isActive) {
    // Other values leave the flag as it was. Unlike setValueNgoaiViActive, this touches neither
    // the stored tab nor the flag for POP.
    if (isActive == "0") ShareData::instance()->setIsNgoaiViActive(false);
    else if (isActive == "1") ShareData::instance()->setIsNgoaiViActive(true);
}
}  // namespace

void NotificationViewController::CheckInPOPWith(const std::shared_ptr<CheckListRecord>& state, const std::string& lat,
                                                const std::string& lng) {
    // The weak pointer is for the accepted step, which runs after the service has answered. The
    // checklist is captured by shared pointer, so it lives until both the request and the opening
    // are done with it.
    auto weak = weakNoti();
    runCheckIn(lat, lng, checkInRequestOf([state](auto la, auto lo, auto done, auto failed) {
                   ShareData::instance()->objectProxy()->GetCheckInPOP(state->ch_popName(), la, lo,
                                                                       state->ch_checkListID(), done, failed);
               }),
               [weak, state] {
                   if (auto self = weak.lock()) self->checkCell(state);
               });
}

void NotificationViewController::CheckInContainer(const std::shared_ptr<CheckListRecord>& state,
                                                  const std::string& lat, const std::string& lng) {
    // Follows the same steps as CheckInPOPWith, but asks the container proxy and opens through
    // checkCellContainer.
    auto weak = weakNoti();
    runCheckIn(lat, lng, checkInRequestOf([state](auto la, auto lo, auto done, auto failed) {
                   ObjectProxyContainer::shared()->GetCheckInContainer(state->ch_popName(), la, lo,
                                                                       state->ch_checkListID(), done, failed);
               }),
               [weak, state] {
                   if (auto self = weak.lock()) self->checkCellContainer(state);
               });
}

void NotificationViewController::CheckInBTNV(const std::shared_ptr<CheckListRecord>& state, const std::string& lat,
                                             const std::string& lng) {
    auto weak = weakNoti();
    runCheckIn(lat, lng, checkInRequestOf([state](auto la, auto lo, auto done, auto failed) {
                   ShareData::instance()->objectProxy()->GetCheckInNgoaiVi(
                       state->ch_popName(), state->ch_cabType(), la, lo, state->ch_checkListID(), done, failed);
               }),
               [weak, state] {
                   // Written before the checklist opens, so the opening already finds the flag of
                   // this checklist and not that of an earlier one.
                   markTdPointActive(state->ch_isActive());
                   // The only call in this dispatch that passes false as the last argument, the
                   // one checkInWithObject names isEdit. The inspection check-in below passes
                   // true.
                   if (auto self = weak.lock()) self->checkCellNgoaiVi(state, false);
               });
}

void NotificationViewController::CheckInKSNV(const std::shared_ptr<CheckListRecord>& state, const std::string& lat,
                                             const std::string& lng) {
    auto weak = weakNoti();
    // Sends the same values as CheckInBTNV, cabinet type included, but through the inspection
    // request.
    runCheckIn(lat, lng, checkInRequestOf([state](auto la, auto lo, auto done, auto failed) {
                   ShareData::instance()->objectProxy()->GetCheckInKSNV(
                       state->ch_popName(), state->ch_cabType(), la, lo, state->ch_checkListID(), done, failed);
               }),
               [weak, state] {
                   markTdPointActive(state->ch_isActive());
                   if (auto self = weak.lock()) self->checkCellNgoaiVi(state, true);
               });
}

void NotificationViewController::checkInWithObject(const std::shared_ptr<CheckListRecord>& state,
                                                   const std::string& lat, const std::string& lng, bool isEdit) {
    // Tested here because this check-in does not go through runCheckIn and its tests. It sends the
    // whole checklist record together with the stored mode, where the others send single fields.
    // isEdit is not sent; it is only handed on to checkCellNgoaiVi.
    if (!hasFix_) {
        alertAndEnd(kDispatchAlertTitle, kNoFix);
        return;
    }
    auto weak = weakNoti();
    ShareData::instance()->objectProxy()->CheckInNgoaiVi_V2(
        *state, lat, lng, NgoaiViSettings::mode(),
        [weak, state, isEdit](const std::optional<std::string>&, const std::string& code, const std::string& message) {
            auto self = weak.lock();
            if (!self) {
                endOpening();
                return;
            }
            self->stopLoading();
            if (code != "0") {
                // Refused: the user learns why, as with every other check-in.
                self->alertAndEnd(kDispatchAlertTitle, message);
                return;
            }
            // Set to false whatever ch_isActive says, unlike the check-ins for points, which
            // follow it through markTdPointActive.
            ShareData::instance()->setIsNgoaiViActive(false);
            self->checkCellNgoaiVi(state, isEdit);
        },
        [weak](const NSError& error) {
            // The text is copied out first, because the error is only a reference and may be gone
            // when the queued work runs. The user then sees this description and not the general
            // network message of the other check-ins.
            std::string description = error.localizedDescription();
            VeveHelper::dispatchMain([weak, description] {
                auto self = weak.lock();
                if (!self) {
                    endOpening();
                    return;
                }
                self->stopLoading();
                self->alertAndEnd(kDispatchAlertTitle, description);
            });
        });
}

// ==== Acceptance ============================================================================

void NotificationViewController::ViewDetailNghiemThuWithType(const std::string& type,
                                                             const std::shared_ptr<NghiemThuModel>& record) {
    // Null when the type has no acceptance screen. The opening then ends without a message.
    const char* nib = acceptanceNibOf(type);
    if (!nib) {
        endOpening();
        return;
    }
    auto screen = ScreenFactory::loadNib(nib);
    auto navigation = openingNavigation();
    // Logged and not shown to the user. Nothing has been pushed at this point, so ending the
    // opening is all that is left to do.
    if (!screen || !navigation) {
        AppLog::log(std::string("NotificationViewController: the screen ") + nib + " is not available; nothing opens");
        endOpening();
        return;
    }
    // The factory returns a general screen, so the cast finds out whether it accepts a plan. One
    // that does not is logged and still pushed, just without a plan. Both values are set before
    // the push, so they are in place when the screen appears.
    if (auto acceptance = std::dynamic_pointer_cast<AcceptanceFromNotification>(screen)) {
        acceptance->setIsNotification(true);
        // A null record becomes "no plan", which differs from an empty code. Calls from
        // openAcceptance bring a record with a code that is not empty.
        acceptance->setPlanCode(record ? std::optional<std::string>(record->planCode()) : std::nullopt);
    } else {
        AppLog::log(std::string("NotificationViewController: the screen ") + nib + " takes no plan");
    }
    navigation->pushViewController(screen, true);
    // The screen is on its way, so the next notification may be opened.
    endOpening();
}
