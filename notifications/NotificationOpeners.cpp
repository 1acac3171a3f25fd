// Opening a checklist or a star rating from a notification: the wizard's
// holder takes the checklist's header and is emptied, a started checklist's
// saved document is read back by the wizard's own reader, and the wizard's
// first step is pushed.
#include "checklists/container/ContainerProxy.h"
#include "checklists/container/ObjectProxyContainer.h"
#include "checklists/hub/ChecklistCodec.h"
#include "checklists/hub/ChecklistOpening.h"
#include "checklists/hub/PopHolders.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/AppLog.h"
#include "notifications/NotificationViewController.h"
#include "objects/CheckListRecord.h"
#include "objects/ObjectProxy.h"
#include "outside_plant/NgoaiViTaskMapScreen.h"
#include "outside_plant/td_checklist/NgoaiViProxy.h"
#include "platform/core/Foundation.h"
#include "platform/ui/ScreenFactory.h"
#include "star_rating/StarPopRateProxy.h"
#include "star_rating/StarPopRecords.h"
#include "star_rating/StarRatingDocument.h"

namespace {

constexpr const char* kOpenerAlertTitle = "Thông Báo";
constexpr const char* kContainerFirstStep = "ContainerStep1ViewController";
constexpr const char* kStarFirstStep = "POPStarRateStep1ViewController";
constexpr const char* kTaskMapNib = "CableMapViewController";

void keepChecklistId(const std::string& checkListId) {
    // The id goes to the user defaults, which outlast both this screen and the wizard's holder.
    // synchronize() asks for it to be stored now instead of at some later save.
    auto& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setString(NgoaiViSettings::kChecklistIdKey, checkListId);
    defaults.synchronize();
}

}  // namespace

// ==== Shared steps ==========================================================================

std::shared_ptr<UINavigationController> NotificationViewController::openingNavigation() {
    // The screen's own navigation controller wins. Without one, the topmost controller is used,
    // but only if it is itself a navigation controller; otherwise the cast gives null, so a caller
    // that uses the result directly must test it, as showViewByType does.
    if (auto own = navigationController()) return own;
    return std::dynamic_pointer_cast<UINavigationController>(
        UIApplication::sharedApplication().topMostViewController());
}

// Ends the opening right after the push, so a route that finishes here must not call endOpening()
// itself.
void NotificationViewController::pushAndEnd(const std::string& nib) {
    ChecklistOpening::pushScreen(openingNavigation(), nib, "NotificationViewController");
    endOpening();
}

// The counterpart of pushAndEnd for an opening that stops with a message: the opening counts as
// ended once the alert is requested, without waiting for the user to close it.
void NotificationViewController::alertAndEnd(const std::string& title, const std::string& message) {
    showAlertBox(title, message);
    endOpening();
}

// Common route for the POP and container wizards. The caller supplies the holder, the first
// screen, the member function that fetches the saved document, and a step to run only after that
// document was read. The holder given here and the one the loader's reader fills are chosen
// separately, so both must belong to the same wizard.
void NotificationViewController::openInWizard(const std::shared_ptr<ChecklistHolder>& holder,
                                              const std::shared_ptr<CheckListRecord>& state, const std::string& nib,
                                              SavedDocumentLoad load, std::function<void()> loaded) {
    ChecklistOpening::prepareHolder(*holder, *state);
    // "0" marks a checklist with nothing saved to read back, so the wizard opens on the prepared
    // holder without a network check or a request, and `loaded` is not run. Any other value, an
    // empty one included, takes the loading route below.
    if (state->ch_isActive() == "0") {
        ChecklistOpening::markOpened(*holder, *state);
        pushAndEnd(nib);
        return;
    }
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) {
        endOpening();
        return;
    }
    showLoading();
    // The request may outlive the screen, so the callback holds it weakly. The holder and the
    // record are held strongly, because markOpened still needs both when the answer comes.
    auto weak = weakNoti();
    (this->*load)(state->ch_checkListID(), [weak, holder, state, nib, loaded](bool read) {
        auto self = weak.lock();
        if (!self || !read) {
            // No `this` is captured, so endOpening() is reached without an instance. That lets the
            // opening be closed even when the screen has gone and `self` is null. When the read
            // failed, the loader has already dealt with the message, so none is added here.
            endOpening();
            return;
        }
        self->stopLoading();
        // The wizard's active flag is set before the first step is pushed, so the new screen
        // already finds it in ShareData.
        if (loaded) loaded();
        ChecklistOpening::markOpened(*holder, *state);
        self->pushAndEnd(nib);
    });
}

// Fetches one saved document, hands it to `reader`, and reports through `completion` whether it
// was read. Both outcomes call `completion`, because openInWizard ends the opening from there.
// `reader` is a plain function pointer, so it needs no screen: it finds its holder in ShareData.
void NotificationViewController::loadSavedDocument(bool container, const std::string& checkListId,
                                                   void (*reader)(const nlohmann::json&), const char* failureText,
                                                   std::function<void(bool)> completion) {
    auto weak = weakNoti();
    auto answered = [weak, reader, failureText, completion](const nlohmann::json& document, const std::string& code,
                                                           const std::string&) {
        auto self = weak.lock();
        if (self) self->stopLoading();
        // Both conditions must hold: code "0" with an array or null as the document counts as a
        // failure, shows failureText and completes with false. The reader therefore gets nothing
        // but JSON objects.
        if (code == "0" && document.is_object()) {
            // The holder has to be filled before completion(true), since the completion pushes a
            // screen that works on that holder.
            reader(document);
            completion(true);
            return;
        }
        // "3": the session prompt of the shared answer check is the message.
        if (self && code != "3") self->showAlertBox(kOpenerAlertTitle, failureText);
        completion(false);
    };
    // A transport error carries no answer code, so there is no "3" to leave out, and the alert
    // appears whenever the screen still exists.
    auto failed = [weak, failureText, completion](const NSError&) {
        if (auto self = weak.lock()) {
            self->stopLoading();
            self->showAlertBox(kOpenerAlertTitle, failureText);
        }
        completion(false);
    };
    // The two services differ only in the proxy that sends the request; the handlers are shared,
    // so container and POP documents pass the same checks.
    if (container)
        ObjectProxyContainer::shared()->GetCheckListDetailContainer(checkListId, answered, failed);
    else
        ShareData::instance()->objectProxy()->GetCheckListDetail(checkListId, answered, failed);
}

// ==== POP-type checklists =====================================================================

void NotificationViewController::checkCell(const std::shared_ptr<CheckListRecord>& state) {
    // The lookup gives null for a kind it does not know. That is tested before `kind` is
    // dereferenced below, and the opening is closed with a log entry instead of a screen.
    const ChecklistKind* kind = ChecklistKinds::byTypePop(state->ch_typePop());
    if (!kind) {
        AppLog::log("NotificationViewController: no wizard for the checklist kind \"" + state->ch_typePop() +
                    "\"; nothing opens");
        endOpening();
        return;
    }
    // Loader for the kinds not named below. A kind added to ChecklistKinds without its own line
    // here would be read by the tudaunhay reader, while openInWizard prepares the holder of the
    // new kind. For example, "2" ends with LoadDataOutdoor, whose reader fills outdoorProxy().
    SavedDocumentLoad load = &NotificationViewController::loadDataTudaunhay;
    if (kind->typePop == "1") load = &NotificationViewController::loadDataPoproom;
    if (kind->typePop == "2") load = &NotificationViewController::LoadDataOutdoor;
    if (kind->typePop == "3") load = &NotificationViewController::loadDataBuilding;
    // The POP flag is set from the `loaded` step, so it is raised for a started checklist whose
    // document was read, and is left alone for one opened with "0".
    openInWizard(PopHolders::holderOfType(kind->typePop), state, ChecklistOpening::firstStepNib(*kind), load,
                 [] { ShareData::instance()->setIsPopActive(true); });
}

void NotificationViewController::loadDataPoproom(const std::string& id, std::function<void(bool)> completion) {
    loadSavedDocument(false, id, &NotificationViewController::SetupDataForPOPRoom, kPopLoadFailed,
                      std::move(completion));
}
void NotificationViewController::LoadDataOutdoor(const std::string& id, std::function<void(bool)> completion) {
    loadSavedDocument(false, id, &NotificationViewController::SetupDataForOutDoor, kPopLoadFailed,
                      std::move(completion));
}
void NotificationViewController::loadDataBuilding(const std::string& id, std::function<void(bool)> completion) {
    loadSavedDocument(false, id, &NotificationViewController::SetupDataForBuilding, kPopLoadFailed,
                      std::move(completion));
}
void NotificationViewController::loadDataTudaunhay(const std::string& id, std::function<void(bool)> completion) {
    loadSavedDocument(false, id, &NotificationViewController::SetupDataForTuDauNhay, kPopLoadFailed,
                      std::move(completion));
}

// ==== Container checklists ======================================================================

void NotificationViewController::checkCellContainer(const std::shared_ptr<CheckListRecord>& state) {
    // There is a single container wizard, so holder, first step and loader are fixed and no kind
    // has to be looked up.
    openInWizard(ShareData::instance()->containerProxy(), state, kContainerFirstStep,
                 &NotificationViewController::loadDataContainer,
                 [] { ShareData::instance()->setIsContainerActive(true); });
}

void NotificationViewController::loadDataContainer(const std::string& id, std::function<void(bool)> completion) {
    loadSavedDocument(true, id, &NotificationViewController::SetupDataForContainer, kContainerLoadFailed,
                      std::move(completion));
}

// ==== Outside-plant checklists ====================================================================

void NotificationViewController::checkCellNgoaiVi(const std::shared_ptr<CheckListRecord>& state, bool isEdit) {
    // The outside-plant route does not use openInWizard: its first screen depends on the type, its
    // data comes through loadDataNgoaiVi, and the chosen id is also kept in the user defaults.
    keepChecklistId(state->ch_checkListID());
    auto holder = ShareData::instance()->ngoaiViProxy();
    holder->setCheckListName(state->ch_popName());
    holder->setTdName(state->ch_tdName());
    holder->setType(state->ch_type());
    holder->setObjLatLag(state->ch_objLatLng());
    holder->setIsEdit(isEdit);
    ChecklistOpening::prepareHolder(*holder, *state);
    // Only a "tapdiem" checklist can skip the load. With "0" and type "manchon", for instance, the
    // data is still requested, and showViewByType picks the screen afterwards.
    if (state->ch_isActive() == "0" && state->ch_type() == "tapdiem") {
        keepChecklistId(state->ch_checkListID());
        holder->setCheckListName(state->ch_popName());
        pushAndEnd("NgoaiViStep1ViewController");
        return;
    }
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) {
        endOpening();
        return;
    }
    loadDataWithChecklistID(state->ch_checkListID(), state->ch_type());
}

void NotificationViewController::loadDataWithChecklistID(const std::string& checkListId, const std::string& type) {
    // The network is tested here as well, so the request is guarded for a caller that has not
    // tested it. checkCellNgoaiVi has already passed the same test.
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) {
        endOpening();
        return;
    }
    showLoading();
    auto weak = weakNoti();
    loadDataNgoaiVi(checkListId, type, [weak, checkListId, type](bool loaded) {
        auto self = weak.lock();
        // A vanished screen and a failed load end alike, except that the overlay can be taken down
        // only while the screen exists.
        if (!self || !loaded) {
            if (self) self->stopLoading();
            endOpening();
            return;
        }
        self->stopLoading();
        ShareData::instance()->setIsNgoaiViActive(false);
        // Stored again after the wait, so the key names this checklist even if another id was
        // written while the request was running.
        keepChecklistId(checkListId);
        self->showViewByType(type, false);
    });
}

// Turns the checklist type into its screen. The "cap" and "hambe" types share the map, and an
// unknown type pushes nothing but still ends the opening.
void NotificationViewController::showViewByType(const std::string& type, bool isActive) {
    if (type == "tapdiem") {
        pushAndEnd("NgoaiViStep1ViewController");
    } else if (type == "manchon") {
        pushAndEnd("NgoaiViManChonViewController");
    } else if (type == "tucap") {
        pushAndEnd("NgoaiViTuCapStep1ViewController");
    } else if (type == "cap" || type == "hambe") {
        // The map is created here instead of through pushAndEnd because it must be given its task
        // before it is pushed. Both the map and the navigation are tested first, as either can be
        // null.
        auto map = ScreenFactory::loadNib(kTaskMapNib);
        auto navigation = openingNavigation();
        if (!map || !navigation) {
            AppLog::log(std::string("NotificationViewController: the screen ") + kTaskMapNib +
                        " is not available; nothing opens");
            endOpening();
            return;
        }
        map->navigationItem()->setHidesBackButton(true);
        // If the loaded screen is not an NgoaiViTaskMapScreen, the task cannot be handed over;
        // this is logged and the screen is pushed all the same.
        if (auto opening = std::dynamic_pointer_cast<NgoaiViTaskMapScreen>(map)) {
            // The task's own family: the mode the dispatch kept.
            opening->setIsTypeMain(NgoaiViSettings::mode());
            opening->setIsMaintenance(false);
            opening->setType(type);
            opening->setIsActiveKhaoSat(isActive);
        } else {
            AppLog::log(std::string("NotificationViewController: the screen ") + kTaskMapNib + " takes no task");
        }
        ShareData::instance()->setIsButtonUpdate(true);
        navigation->pushViewController(map, true);
        endOpening();
    } else {
        endOpening();
    }
}

// ==== POP star ratings =============================================================================

void NotificationViewController::ViewDetailStartPOP(const std::shared_ptr<CheckListStarPopRecord>& record,
                                                    const std::string&) {
    auto data = ShareData::instance();
    // Cleared before the request, so ratings from a previously opened record cannot mix with the
    // document read later.
    data->starPopRateProxy()->clearAllData();
    // A record already begun, that is anything but "0", sets both flags. For "0" they keep the
    // values they had.
    if (record->ch_isActive() != "0") {
        data->setIsStarPopComplete(true);
        data->setIsStarPopWaitingObserverConfirm(false);
    }
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) {
        endOpening();
        return;
    }
    showLoading();
    auto weak = weakNoti();
    // The overlay is not taken down in this callback, because loadDataPOPStarRate does that itself
    // before it completes, whatever the outcome.
    loadDataPOPStarRate(record->ch_code(), [weak](bool loaded) {
        auto self = weak.lock();
        if (self && loaded)
            self->pushAndEnd(kStarFirstStep);
        else
            endOpening();
    });
}

void NotificationViewController::loadDataPOPStarRate(const std::string& code, std::function<void(bool)> completion) {
    auto weak = weakNoti();
    // Shared by the answer and the error handler. The weak handle is locked inside the dispatched
    // block, since the screen can disappear between the dispatch and the moment the block runs.
    auto hideOverlay = [weak] {
        VeveHelper::dispatchMain([weak] {
            if (auto self = weak.lock()) self->stopLoading();
        });
    };
    ShareData::instance()->starPopRateProxy()->getCheckListOPStarRateDetail(
        code,
        [weak, hideOverlay, completion](const std::optional<nlohmann::json>& document, const std::string& answerCode,
                                        const std::string& message) {
            hideOverlay();
            // The document is optional, so code "0" alone is not enough: without this test the
            // dereference below could hit an empty value.
            if (answerCode == "0" && document) {
                SetupDataForPOP(*document);
                completion(true);
                return;
            }
            // As the rating lists: the server's message ("3": the session
            // prompt of the shared answer check).
            if (auto self = weak.lock(); self && answerCode != "3") self->showAlertBox(kOpenerAlertTitle, message);
            completion(false);
        },
        [hideOverlay, completion](const NSError&) {
            hideOverlay();
            completion(false);
        });
}

// ==== Loaders ======================================================================================

namespace {
// A saved document read into a wizard's holder by the wizard's own reader.
template <class Holder>
void readSavedDocument(const std::shared_ptr<Holder>& holder, const nlohmann::json& document) {
    // The codec is chosen from the holder passed in, which lets one template serve the five
    // wizards whose loaders follow.
    ChecklistCodec::of(*holder).readDetail(*holder, document);
}
}  // namespace

// This and the four loaders below are passed as plain function pointers to loadSavedDocument, so
// they must keep the signature void(const nlohmann::json&) and stay static.
void NotificationViewController::SetupDataForPOPRoom(const nlohmann::json& document) {
    readSavedDocument(ShareData::instance()->poproomProxy(), document);
}
void NotificationViewController::SetupDataForOutDoor(const nlohmann::json& document) {
    readSavedDocument(ShareData::instance()->outdoorProxy(), document);
}
void NotificationViewController::SetupDataForBuilding(const nlohmann::json& document) {
    readSavedDocument(ShareData::instance()->buildingProxy(), document);
}
void NotificationViewController::SetupDataForTuDauNhay(const nlohmann::json& document) {
    readSavedDocument(ShareData::instance()->tudaunhayProxy(), document);
}
void NotificationViewController::SetupDataForContainer(const nlohmann::json& document) {
    readSavedDocument(ShareData::instance()->containerProxy(), document);
}

// Star ratings have their own document format and bypass ChecklistCodec. The caller's lambda has
// no `this`, so this loader also has to work without an instance.
void NotificationViewController::SetupDataForPOP(const nlohmann::json& document) {
    StarRatingDocument::read(*ShareData::instance()->starPopRateProxy(), document);
}

// The qualified name selects the base class version; an unqualified call would call this method
// again without end.
void NotificationViewController::setupDataForTapDiemWithResult(const nlohmann::json& result) {
    BaseNgoaiViViewController::setupDataForTapDiemWithResult(result);
}
