/*
 * Runs the checklist hub: list_ keeps the rows, tabs and search, and this screen decides what a
 * tap does. Tab 1 checks in at the current position and then opens the wizard, tab 2 opens it
 * directly, and the remaining tab uploads a copy kept on the device. The paths meet in the
 * per-kind holders from PopHolders, which are filled before a wizard opens or a kept copy is sent.
 * Network answers hold the screen weakly and do nothing to it once it is gone.
 */
#include "checklists/hub/MainPOPViewController.h"

#include <algorithm>
#include <cstdio>

#include "foundation/controls/BarButtons.h"
#include "foundation/controls/Submission.h"
#include "checklists/hub/ChecklistCodec.h"
#include "checklists/hub/ChecklistListParts.h"
#include "checklists/hub/ChecklistOpening.h"
#include "checklists/hub/ChecklistSubmitter.h"
#include "checklists/hub/MainPOPTableViewCell.h"
#include "checklists/hub/PopHolders.h"
#include "checklists/hub/UploadImageQueuePop.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/AlertTexts.h"
#include "foundation/utilities/AppLog.h"
#include "foundation/utilities/ShareFunctions.h"
#include "foundation/utilities/SiUtils.h"
#include "objects/ObjectProxy.h"
#include "platform/core/Dispatch.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIRefreshControl.h"

namespace {

// Takes channels from 0 to 255. The divisor is a floating-point number because integer division
// would turn every channel below 255 into 0.
UIColor rgb(int red, int green, int blue) { return UIColor::colorWithRed(red / 255.0, green / 255.0, blue / 255.0, 1); }

void logLine(const std::string& line) { AppLog::log(line); }

// The hub's ways with its list (see ChecklistList::PagingRule).
ChecklistList::Ways hubWays() {
    ChecklistList::Ways ways;
    ways.paging.rebuildsOnlyFromRows = true;
    ways.waitingTabDropsResults = true;
    ways.cancelForgetsText = true;
    return ways;
}

// One page of the user's POP-type checklists.
void requestHubPage(const std::string& listCode, const std::string& page, const std::string& rows,
                    ChecklistList::RowsAnswer answered, ChecklistList::Failure failed) {
    ShareData::instance()->objectProxy()->GetCheckListByUser(listCode, page, rows, std::move(answered),
                                                             std::move(failed));
}

}  // namespace

// The page request and the hub's list rules go to the base, which owns the paging. The photo queue
// is created once here and shared by every upload started from this screen.
MainPOPViewController::MainPOPViewController() : ChecklistListScreen(kNibName, "Pop", requestHubPage, hubWays()) {
    uploadImageQueuePop_ = createUploadQueue();
}

// ==== Layout ==================================================================

void MainPOPViewController::loadView() {
    // The layout ends up owned by this screen, so its tab callback holds the screen weakly; a
    // strong pointer would keep both alive forever.
    auto weak = weakSelf();
    auto outlets = ChecklistListParts::buildListLayout("searchBar_checkListPop", [weak](int32_t tab) {
        if (auto self = weak.lock()) self->selectTab(tab);
    });
    // The indicator and the root view are taken from the outlets before these are moved into
    // list_, since the moved-from outlets must not be used afterwards.
    mainPOPActivityIndicatorView_ = ChecklistListParts::addListIndicator(outlets, "mainPOPActivityIndicatorView");
    setView(outlets.root);
    list_.adopt(std::move(outlets), weak.lock());
}

// Relies on loadView having handed the outlets to list_, because the table and the search bar are
// reached through list_.views().
void MainPOPViewController::viewDidLoad() {
    BasePOPViewController::viewDidLoad();
    setupMenuBarButtonItems();
    setUpTableView();
    setAutomaticallyAdjustsScrollViewInsets(false);
    list_.views().searchBar->changeTextCancel("Huỷ");
    setupPullToRefresh();
    list_.startLocation(std::static_pointer_cast<CLLocationManagerDelegate>(weakSelf().lock()));
    mainPOPActivityIndicatorView_->setHidden(true);
    getTokenUploadImage();
    initDimmissKeyboard();
    list_.setUpTabs();
}

void MainPOPViewController::viewDidLayoutSubviews() {
    BasePOPViewController::viewDidLayoutSubviews();
    // On system versions up to 11 the view is placed below the 64 points of the bars and shortened
    // by as much: a 667-point screen leaves 603. The frame is computed from the screen, not from
    // the current frame, so repeated layout passes do not shift it further.
    if (VeveHelper::curentOSVesion() <= 11) {
        CGSize screen = SiUtils::getScreenFrameSize();
        view()->setFrame(CGRectMake(0, 64, screen.width, screen.height - 64));
    }
}

void MainPOPViewController::viewDidAppear(bool) { list_.appear(); }

void MainPOPViewController::setUpTableView() {
    // The nib name doubles as the reuse identifier, so cells must be dequeued under that same
    // name.
    list_.views().tableView->registerNib(MainPOPTableViewCell::kNibName, MainPOPTableViewCell::kNibName);
}

void MainPOPViewController::setupMenuBarButtonItems() {
    setTitle("Bảo trì Pop");
    menuButton_ = leftMenuBarButtonItem();
    navigationItem()->setLeftBarButtonItem(menuButton_);
}

// ==== Rows and cells ============================================================

std::shared_ptr<UITableViewCell> MainPOPViewController::cellForRowAtIndexPath(const std::shared_ptr<UITableView>& list,
                                                                             const NSIndexPath& indexPath) {
    // The look pairs the row's icon with a function that picks the status colour and status image
    // from the tab and the status text. The texts are compared exactly, accents included, so a
    // status worded differently falls to the other branch. On tab 1 "Chưa thực hiện" gives the
    // yellow colour and "ic_deactive"; any other status there gives green and "ic_inprogress".
    ChecklistListParts::RowLook look{"ic_baotri_pop", "", [](int32_t tab, const std::string& status) {
                                         if (tab == 1) {
                                             bool notStarted = status == "Chưa thực hiện";
                                             return std::make_pair(notStarted ? rgb(255, 200, 44) : rgb(119, 211, 83),
                                                                   std::string(notStarted ? "ic_deactive" : "ic_inprogress"));
                                         }
                                         if (tab == 2) {
                                             // Two wordings of a finished checklist count as
                                             // waiting for a rating; every other status on this
                                             // tab gets the plain finished look.
                                             bool waitsRating = status == "Đã hoàn thành" ||
                                                                status == "Đã hoàn thành (Chờ đánh giá)";
                                             return std::make_pair(waitsRating ? rgb(255, 144, 82) : rgb(6, 177, 84),
                                                                   std::string(waitsRating ? "ic_active_wait_rating"
                                                                                           : "ic_active"));
                                         }
                                         // Rows outside tabs 1 and 2 are copies waiting for
                                         // upload, and their look does not depend on the status.
                                         return std::make_pair(rgb(249, 95, 98), std::string("ic_wait_upload"));
                                     }};
    auto weak = weakSelf();
    // The location button's press comes back with the button itself, which checkLocation uses; the
    // weak pointer keeps the cell from holding the screen.
    return list_.cell(list, indexPath, look, [weak](const std::shared_ptr<CustomButton>& pressed) {
        if (auto self = weak.lock()) self->checkLocation(pressed);
    });
}

// Only kept copies can be swiped away, and only in the main table; search results and server rows
// cannot be edited.
bool MainPOPViewController::canEditRowAtIndexPath(const std::shared_ptr<UITableView>& list, const NSIndexPath&) {
    return list == list_.views().tableView && list_.flagTab() == 3;
}

void MainPOPViewController::commitEditingStyle(const std::shared_ptr<UITableView>& list,
                                               UITableViewCellEditingStyle style, const NSIndexPath& indexPath) {
    // Repeats the condition of canEditRowAtIndexPath, so a delete that arrives after a tab change
    // or from the search table does nothing.
    if (list != list_.views().tableView || list_.flagTab() != 3 || style != UITableViewCellEditingStyleDelete) return;
    // The row may no longer be among those shown, in which case there is nothing to delete.
    if (!list_.shownRow(indexPath.row)) return;
    if (!list_.deleteKept(indexPath.row)) {
        logLine("Deleted Error");
        return;
    }
    logLine("Deleted Success");
}

void MainPOPViewController::didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& list,
                                                    const NSIndexPath& indexPath) {
    // A tap in the search table is used up here and must not also be read as an index into the
    // main list.
    if (list_.pickSearchResult(list, indexPath)) return;
    auto row = list_.shownRow(indexPath.row);
    if (!row) return;
    // Tab 1 needs the server's check-in before the wizard opens; checkIn records the chosen row
    // itself.
    if (list_.flagTab() == 1) {
        checkIn(row);
    } else if (list_.flagTab() == 2) {
        // No check-in on this tab: the row is recorded as chosen and opened at once.
        list_.chooseRow(row);
        checkCell(row);
    } else {
        // The tapped copy is the one that goes, also when another row keeps
        // the same checklist.
        list_.chooseKept(row);
        mainPOPActivityIndicatorView_->stopAnimating();
        mainPOPActivityIndicatorView_->setHidden(true);
        auto weak = weakSelf();
        // Nothing is sent until the user confirms. The upload then reads the choice recorded
        // above, not the row captured at the tap.
        VeveHelper::showAlertVCtrlYesNo(
            sharedAs<UIViewController>(), kAlertTitle, "Bạn chắc chắn muốn upload mã  " + row->ch_popName() + " ?",
            "Tiếp tục",
            [weak] {
                if (auto self = weak.lock()) self->startUploadLater();
            },
            std::string("Huỷ"));
    }
}

// ==== Search ==================================================================

void MainPOPViewController::searchCheckListPopByMaintainCode(int32_t tab, const std::string& keyword) {
    // The list gets a request to run rather than a result: it supplies the two handlers, and the
    // tab and keyword are copied in so they stay valid when it runs.
    list_.search([tab, keyword](ChecklistList::RowsAnswer answered, ChecklistList::Failure failed) {
        ShareData::instance()->objectProxy()->GetCheckListPopByMaintainCode(tab, keyword, std::move(answered),
                                                                            std::move(failed));
    });
}

void MainPOPViewController::setSizeTableSearch() { list_.sizeSearchTable(); }

void MainPOPViewController::initDimmissKeyboard() { ChecklistList::installDismissTap(weakSelf().lock()); }

// ==== Opening a checklist ========================================================

void MainPOPViewController::checkIn(const std::shared_ptr<CheckListRecord>& row) {
    // Asks the server to check in at the device's position and opens the row only when the
    // answer's code is "0"; another code shows the server's message, a transport error the network
    // text.
    list_.chooseRow(row);
    auto position = list_.checkInPosition();
    // Without a position the check-in ends before the loading sign is shown, so there is nothing
    // to take down again.
    if (!position) return;
    showLoading();
    // Cleared before the request so that a run opened from here counts as new. checkCell sets it
    // again once it has loaded a started checklist, and the wizard's last step reads it to decide
    // whether the run may be kept for later.
    ShareData::instance()->setIsPopActive(false);
    auto weak = weakSelf();
    // The row is captured by shared pointer, so it outlives a list refresh while the request is
    // out.
    ShareData::instance()->objectProxy()->GetCheckInPOP(
        row->ch_popName(), position->first, position->second, row->ch_checkListID(),
        [weak, row](const std::optional<std::string>&, const std::string& code, const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            if (code == "0")
                self->checkCell(row);
            else
                self->showAlertBox(kAlertTitle, message);
        },
        [weak](const NSError&) {
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            self->showAlertBox(kNetworkTitle, kNetworkMessage);
        });
}

// Opens the wizard for a row, either empty or filled from the server. The holder is prepared first
// in both cases, and the first step is pushed only after markOpened has run on it.
void MainPOPViewController::checkCell(const std::shared_ptr<CheckListRecord>& row) {
    const ChecklistKind* kind = ChecklistKinds::byTypePop(row->ch_typePop());
    // An unknown kind leaves here before a holder is touched.
    if (!kind) {
        logLine("MainPOPViewController: no wizard for the checklist kind \"" + row->ch_typePop() +
                "\"; nothing opens");
        return;
    }
    auto holder = PopHolders::holderOfType(kind->typePop);
    ChecklistOpening::prepareHolder(*holder, *row);
    // A row with "0" has no server data to load, so its wizard opens without a network request.
    // Any other value goes through the detail load below.
    if (row->ch_isActive() == "0") {
        ChecklistOpening::markOpened(*holder, *row);
        pushFirstStep(*kind);
        return;
    }
    if (!SiUtils::checkNetworkAvailable()) {
        showAlertBox(kNetworkTitle, kNetworkMessage);
        return;
    }
    showLoading();
    auto weak = weakSelf();
    // Shared by the four loaders. The kind is kept as a plain pointer until the answer arrives, so
    // the kind tables must outlive the request.
    auto opened = [weak, row, kind, holder](bool loaded) {
        auto self = weak.lock();
        if (!self) return;
        // Comes before the test of the result so that the loading sign goes away after a failure
        // as well.
        self->stopLoading();
        if (!loaded) return;
        // Set only after the detail has arrived; a failed load opens nothing and leaves the flag
        // as it was.
        ShareData::instance()->setIsPopActive(true);
        ChecklistOpening::markOpened(*holder, *row);
        self->pushFirstStep(*kind);
    };
    // The last branch takes whatever is not "1", "2" or "3"; kinds without a table were already
    // turned away above.
    if (kind->typePop == "1")
        loadDataPoproom(row->ch_checkListID(), opened);
    else if (kind->typePop == "2")
        LoadDataOutdoor(row->ch_checkListID(), opened);
    else if (kind->typePop == "3")
        loadDataBuilding(row->ch_checkListID(), opened);
    else
        loadDataTudaunhay(row->ch_checkListID(), opened);
}

void MainPOPViewController::pushFirstStep(const ChecklistKind& kind) {
    ChecklistOpening::pushScreen(navigationController(), ChecklistOpening::firstStepNib(kind), "MainPOPViewController");
}

// Fetches a started checklist and reads it into the holder of its kind. The completion gets true
// only after the holder is filled, so the caller can open the first step at once.
void MainPOPViewController::loadDetail(const ChecklistKind& kind, const std::string& checkListId,
                                       std::function<void(bool)> completion) {
    auto weak = weakSelf();
    const ChecklistKind* table = &kind;
    ShareData::instance()->objectProxy()->GetCheckListDetail(
        checkListId,
        [weak, table, completion](const nlohmann::json& document, const std::string& code,
                                  const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            // Both conditions count: a code "0" whose document is not an object is treated as a
            // failure and shows the message.
            if (code == "0" && document.is_object()) {
                auto holder = PopHolders::holderOfType(table->typePop);
                ChecklistCodec(*table).readDetail(*holder, document);
                completion(true);
                return;
            }
            // Code "3" means the session is lost and gets its own alert; other codes show the
            // plain message.
            if (code == "3")
                self->showAlertBoxLostSession(kAlertTitle, message);
            else
                self->showAlertBox(kAlertTitle, message);
            completion(false);
        },
        list_.detailFailure(completion));
}

void MainPOPViewController::loadDataPoproom(const std::string& id, std::function<void(bool)> completion) {
    loadDetail(ChecklistKinds::popRoom(), id, std::move(completion));
}
void MainPOPViewController::LoadDataOutdoor(const std::string& id, std::function<void(bool)> completion) {
    loadDetail(ChecklistKinds::outdoor(), id, std::move(completion));
}
void MainPOPViewController::loadDataBuilding(const std::string& id, std::function<void(bool)> completion) {
    loadDetail(ChecklistKinds::building(), id, std::move(completion));
}
void MainPOPViewController::loadDataTudaunhay(const std::string& id, std::function<void(bool)> completion) {
    loadDetail(ChecklistKinds::tudaunhay(), id, std::move(completion));
}

// ==== Documents of the four kinds ===================================================

namespace {
// Looks the holder up at each call, so the body reflects what it contains at that moment. The type
// must be one that has a holder, as the result is used without a test; the same goes for the two
// helpers below.
std::string uploadBodyOf(const std::string& typePop, const std::string& forceUpdate) {
    auto holder = PopHolders::holderOfType(typePop);
    return ChecklistCodec::of(*holder).uploadBody(*holder, forceUpdate);
}
void readLocalInto(const std::string& typePop, const nlohmann::json& document) {
    auto holder = PopHolders::holderOfType(typePop);
    ChecklistCodec::of(*holder).readLocal(*holder, document);
}
// Adds the holder's photographs to the list of the queue passed in, the same list the upload works
// from.
void queueOf(const std::string& typePop, const std::shared_ptr<UploadImageQueuePop>& queue) {
    auto holder = PopHolders::holderOfType(typePop);
    ChecklistCodec::of(*holder).queuePhotos(*holder, queue->uploadQueue());
}
}  // namespace

// These wrappers differ only in the type text: "1" is the POP room, "2" outdoor, "3" building and
// "4" tudaunhay, matching the branches in checkCell. A new kind needs an entry in each group.
std::string MainPOPViewController::createJSONPoproom() const { return uploadBodyOf("1", forceUpdate()); }
std::string MainPOPViewController::createJSONOutdoor() const { return uploadBodyOf("2", forceUpdate()); }
std::string MainPOPViewController::createJSONBuilding() const { return uploadBodyOf("3", forceUpdate()); }
std::string MainPOPViewController::createJSONTudaunhay() const { return uploadBodyOf("4", forceUpdate()); }
void MainPOPViewController::loadDataPoproomFromCoreData(const nlohmann::json& d) { readLocalInto("1", d); }
void MainPOPViewController::loadDataOutdoorFromCoreData(const nlohmann::json& d) { readLocalInto("2", d); }
void MainPOPViewController::loadDataBuildingFromCoreData(const nlohmann::json& d) { readLocalInto("3", d); }
void MainPOPViewController::loadDataTuDauNhayFromCoreData(const nlohmann::json& d) { readLocalInto("4", d); }
void MainPOPViewController::initArrUrlPoproom() { queueOf("1", uploadImageQueuePop_); }
void MainPOPViewController::initArrUrlOutdoor() { queueOf("2", uploadImageQueuePop_); }
void MainPOPViewController::initArrUrlBuilding() { queueOf("3", uploadImageQueuePop_); }
void MainPOPViewController::initArrUrlTudaunhay() { queueOf("4", uploadImageQueuePop_); }

// ==== Upload of kept checklists =====================================================

void MainPOPViewController::startUploadLater() {
    // The record as stored now: a try that did not end in the document's
    // acceptance has filed each photograph it stored beside it, so this try,
    // also after the hub was left or the device restarted, sends only the rest.
    auto found = list_.chosenKeptAsStored();
    // A missing record yields a null holder, so the single test below covers both cases before
    // either is dereferenced.
    auto holder = found ? PopHolders::holderOfType(found->typePop()) : nullptr;
    // A record gone from the store or not whole: nothing is sent, the user is told.
    if (!holder || !ChecklistSubmitter::loadKeptCopy(*holder, *found)) {
        logLine("MainPOPViewController: no whole kept copy of " + (found ? found->checklistID() : "the row") +
                "; nothing sent");
        showAlertBox(kAlertTitle, AlertTexts::kKeptCopyDamaged);
        return;
    }
    // The holder has it now: the send goes on with the row alone.
    found->takeDataJson();
    // From here the run's content lives in the holder, so nothing may refill that holder between
    // this call and the upload.
    uploadLater(*found);
}

void MainPOPViewController::uploadLater(const DataBuilding& kept) {
    // Without network the copy is not sent and stays chosen for another try.
    if (!SiUtils::checkNetworkAvailable()) {
        showAlertBox(kNetworkTitle, kNetworkMessage);
        return;
    }
    upload(kept);
}

// Expects the holder of this kind to be filled already by startUploadLater; the row passed in
// supplies the type and row id, not the content.
void MainPOPViewController::upload(const DataBuilding& kept) {
    ChecklistSubmitter::Parameters parameters;
    parameters.holder = PopHolders::holderOfType(kept.typePop());
    parameters.queue = uploadImageQueuePop_;
    parameters.screen = sharedAs<UIViewController>();
    // Bound to the row id rather than the checklist id, because two rows can keep the same
    // checklist and stored photographs must be filed with the one being sent.
    parameters.photoFiled = ChecklistSubmitter::keptCopyFiler(kept.rowId());
    auto weak = weakSelf();
    // Built when the submitter asks for it, not now, so it can include the links of photographs
    // sent before it. Should the screen be gone by then, the body is still made from the holder,
    // with "0" as the force-update value.
    parameters.document = [weak, typePop = kept.typePop()] {
        auto self = weak.lock();
        return uploadBodyOf(typePop, self ? self->forceUpdate() : "0");
    };
    auto submitter = std::make_shared<ChecklistSubmitter>(std::move(parameters));
    // The row is captured by value because the caller's record is a local that ends long before
    // the answer comes.
    bool sent = submitter->send([weak, kept](const ChecklistSubmitter::Outcome& outcome) {
        auto self = weak.lock();
        if (!self) return;
        if (!outcome.accepted) {
            ChecklistSubmitter::presentFailure(outcome, self);
            // Only an error while posting the document leads back to the root screen. A failed
            // photograph, or a document answer without an error, leaves the user here with the
            // kept row still available for another try.
            if (outcome.stage == ChecklistSubmitter::Stage::document && outcome.error) {
                if (auto navigation = self->navigationController()) navigation->popToRootViewControllerAnimated(true);
            }
            return;
        }
        // The holder is shared by the runs of its kind, so it is emptied before another run can
        // pick up this one's data.
        if (auto holder = PopHolders::holderOfType(kept.typePop())) holder->clearData();
        // Accepted: the copy is never sent again, whatever the store could write.
        auto copy = self->list_.forgetUploaded(kept);
        // The success is the upload's outcome: shown from the top, the
        // submission lasts until it was answered.
        outcome.submission.showAnswer("0", kAlertTitle, CoreDataHandler::acceptedText(outcome.message, copy), "OK");
        // The pop follows the message at once instead of waiting for "OK", which is why the
        // message is shown from the top and not by this screen.
        if (auto navigation = self->navigationController()) navigation->popToRootViewControllerAnimated(true);
    });
    // One refused (another send under way) leaves that send alone.
    if (sent) submitter_ = std::move(submitter);
}
