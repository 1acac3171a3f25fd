/*
 * Shows the user's container checklists in three tabs and decides what choosing a row does. The
 * shared list object handles paging, searching and cells, while this class supplies the requests.
 * A row of tab 1 is checked in by position and then opened, a row of tab 2 is opened directly, and
 * a row of tab 3 is a kept copy that is uploaded after a question. Opening and uploading both work
 * through the one container state held by ShareData, which must be filled before the first step is
 * pushed or a document is built. A static guard blocks a second choice while one is under way, and
 * the paths that end a choice have to release it.
 */
#include "checklists/container/MainContainerViewController.h"

#include <algorithm>
#include <cstdio>

#include "checklists/container/ObjectProxyContainer.h"
#include "foundation/controls/BarButtons.h"
#include "foundation/controls/Submission.h"
#include "checklists/container/ContainerProxy.h"
#include "checklists/container/UploadQueueContainer.h"
#include "checklists/hub/ChecklistCodec.h"
#include "checklists/hub/ChecklistListParts.h"
#include "checklists/hub/ChecklistOpening.h"
#include "checklists/hub/ChecklistSubmitter.h"
#include "checklists/hub/MainPOPTableViewCell.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/AlertTexts.h"
#include "foundation/utilities/AppLog.h"
#include "foundation/utilities/SiUtils.h"
#include "platform/core/Dispatch.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UISegmentedControl.h"

namespace {

// Compared as a prefix, so a status that carries more text after these words still counts.
constexpr const char* kRollbackStatus = "Yêu cầu BT lại";

// Maps 0 to 255 onto 0 to 1: 200 becomes about 0.784. The divisor has to be a floating-point
// number, since integer division would turn every value below 255 into 0.
UIColor containerRgb(int red, int green, int blue) {
    return UIColor::colorWithRed(red / 255.0, green / 255.0, blue / 255.0, 1);
}

std::shared_ptr<ContainerProxy> containerState() { return ShareData::instance()->containerProxy(); }

// The status colour and image of a row in its tab.
std::pair<UIColor, std::string> containerStatusLook(int32_t tab, const std::string& status) {
    if (tab == 1) {
        // Only this exact text counts as not started; any other status in tab 1 gets the green
        // colour and the in-progress image.
        bool notStarted = status == "Chưa thực hiện";
        return {notStarted ? containerRgb(255, 200, 44) : containerRgb(119, 211, 83),
                notStarted ? "ic_deactive" : "ic_inprogress"};
    }
    // The exact texts are tried first, then the prefix, and what remains is shown as finished in
    // green.
    if (tab == 2) {
        if (status == "Đã hoàn thành" || status == "Đã hoàn thành (Chờ đánh giá)")
            return {containerRgb(255, 144, 82), "ic_active_wait_rating"};
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. "Yêu cầu BT lại" followed by a remark matches; the same words later in the
        // text do not.
        if (status.rfind(kRollbackStatus, 0) == 0) return {containerRgb(255, 144, 82), "ic_rollback"};
        return {containerRgb(6, 177, 84), "ic_active"};
    }
    // Reached for tab 3, where the status text plays no part.
    return {containerRgb(249, 95, 98), "ic_wait_upload"};
}

}  // namespace

// One flag for all instances of the screen, and it outlives them. Callbacks therefore clear it
// even when the screen is gone; otherwise the next list screen would ignore every choice.
bool& MainContainerViewController::isSelectingRow() {
    static bool selecting = false;
    return selecting;
}

// Shared in the same way; it is set when a row of tab 3 is chosen and holds that row's checklist
// id.
std::string& MainContainerViewController::uploadLaterCheckListId() {
    static std::string id;
    return id;
}

namespace {

// The container list's ways with its list (see ChecklistList::PagingRule).
ChecklistList::Ways containerWays() {
    ChecklistList::Ways ways;
    ways.paging.holdWhileRefreshing = true;
    ways.paging.answersOnlyForTabShown = true;
    ways.waitingBarFullWidth = true;
    return ways;
}

// One page of the user's container checklists.
void requestContainerPage(const std::string& type, const std::string& PageNum, const std::string& RowNum,
                          ChecklistList::RowsAnswer answered, ChecklistList::Failure failed) {
    // Both callbacks are moved on because this function has no further use for them.
    ObjectProxyContainer::shared()->GetContainerCheckListByUser(type, PageNum, RowNum, std::move(answered),
                                                               std::move(failed));
}

}  // namespace

MainContainerViewController::MainContainerViewController()
    : ChecklistListScreen(kNibName, kTypeChecklist, requestContainerPage, containerWays()) {
    // Created once for the screen, so the same queue object is there whenever photographs are
    // filled into it.
    uploadQueue_ = createUploadQueue();
}

// ==== Layout ==================================================================

void MainContainerViewController::loadView() {
    // The handlers are stored in views that the screen itself owns. A strong pointer in them would
    // form a cycle and keep the screen alive for good.
    auto weak = weakSelf();
    auto outlets = ChecklistListParts::buildListLayout("searchBar_checkListCont", ChecklistListParts::tabHandlers(weak));
    // The segmented control mirrors the tab buttons; the layout keeps it hidden.
    mainContainerSeg_ = std::make_shared<UISegmentedControl>(
        std::vector<std::string>{"Chưa thực hiện", "Đã thực hiện", kWaitUploadStatus});
    mainContainerSeg_->setOutletName("mainContainerSeg");
    mainContainerSeg_->setHidden(true);
    mainContainerSeg_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->mainContainerSeg_valueChanged();
        },
        UIControlEventValueChanged);
    // Must happen, like setView(), before the outlets are moved into the list below; afterwards
    // the local variable no longer holds them.
    outlets.root->addSubview(mainContainerSeg_);
    setView(outlets.root);
    list_.adopt(std::move(outlets), weak.lock());
}

void MainContainerViewController::viewDidLoad() {
    BaseContainerViewController::viewDidLoad();
    setupMenuBarButtonItems();
    // The cell has to be registered before the table asks for one. Its nib name doubles as the
    // reuse identifier.
    list_.views().tableView->registerNib(MainPOPTableViewCell::kNibName, MainPOPTableViewCell::kNibName);
    setAutomaticallyAdjustsScrollViewInsets(false);
    setupPullToRefresh();
    list_.startLocation(std::static_pointer_cast<CLLocationManagerDelegate>(weakSelf().lock()));
    ChecklistList::installDismissTap(weakSelf().lock());
    // Stands last, so that the cell, the pull-to-refresh and the location are set up before the
    // tabs are.
    list_.setUpTabs();
}

void MainContainerViewController::viewDidAppear(bool) { list_.appear(); }

void MainContainerViewController::viewDidDisappear(bool) { list_.views().tableView->reloadData(); }

void MainContainerViewController::setupMenuBarButtonItems() {
    setTitle(kTitle);
    menuButton_ = leftMenuBarButtonItem();
    navigationItem()->setLeftBarButtonItem(menuButton_);
}

// ==== The segmented control ======================================================

void MainContainerViewController::mainContainerSeg_valueChanged() {
    auto table = list_.views().tableView;
    table->reloadData();
    // Read before the paging is reset, and counted from 0, while the request types are counted
    // from 1.
    NSInteger index = mainContainerSeg_->selectedSegmentIndex();
    list_.resetPaging();
    // Index 0 asks for type "1" and index 1 for type "2", both from page "1". Index 2, the kept
    // checklists, sends no request, nor does a control without a selection.
    if (index == 0 || index == 1) getData(index == 0 ? "1" : "2", "1", kRows);
    table->setContentOffset(CGPointZero);
}

// ==== Rows and cells ============================================================

std::shared_ptr<UITableViewCell> MainContainerViewController::cellForRowAtIndexPath(
    const std::shared_ptr<UITableView>& list, const NSIndexPath& indexPath) {
    auto weak = weakSelf();
    // Passes the row image and the function that picks the status look. The cell's button goes
    // back to this screen through a weak pointer, so a press after the screen has gone does
    // nothing.
    return list_.cell(list, indexPath, {"ic_baotri_container", " ", containerStatusLook},
                      [weak](const std::shared_ptr<CustomButton>& pressed) {
                          if (auto self = weak.lock()) self->checkLocation(pressed);
                      });
}

void MainContainerViewController::didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& list,
                                                          const NSIndexPath& indexPath) {
    // Tried before the guard, because picking a search result does not open a checklist.
    if (list_.pickSearchResult(list, indexPath)) return;
    if (isSelectingRow()) return;
    // Looked up before the guard is set: an index without a row returns here and leaves nothing to
    // release.
    auto row = list_.shownRow(indexPath.row);
    if (!row) return;
    isSelectingRow() = true;
    // Kept rows are chosen by their own call, since the upload later fetches the chosen one again
    // as stored.
    if (list_.flagTab() == 3)
        list_.chooseKept(row);
    else
        list_.chooseRow(row);
    if (list_.flagTab() == 1) {
        checkIn(row);
    } else if (list_.flagTab() == 2) {
        checkCell(row);
    } else {
        // Recorded before the question is shown, so it stays set even when the user declines.
        uploadLaterCheckListId() = row->ch_checkListID();
        auto weak = weakSelf();
        // Declining releases the guard at once. On agreement it stays set and is released by the
        // upload's own end.
        VeveHelper::showAlertVCtrlYesNo(
            sharedAs<UIViewController>(), kAlertTitle, "Bạn chắc chắn muốn upload mã  " + row->ch_popName() + " ?",
            "Tiếp tục",
            [weak] {
                if (auto self = weak.lock()) self->startUploadLater();
            },
            std::string("Huỷ"), [] { isSelectingRow() = false; });
    }
}

// ==== Search ==================================================================

void MainContainerViewController::searchCheckListContainerByMaintainCode(int32_t tab, const std::string& Keyword) {
    // The list supplies the two callbacks and this closure supplies the request. Tab and keyword
    // are captured by copy, so the closure does not depend on the caller's strings.
    list_.search([tab, Keyword](ChecklistList::RowsAnswer answered, ChecklistList::Failure failed) {
        ObjectProxyContainer::shared()->GetCheckListContainerByMaintainCode(tab, Keyword, std::move(answered),
                                                                           std::move(failed));
    });
}

// ==== Opening a checklist ========================================================

void MainContainerViewController::checkIn(const std::shared_ptr<CheckListRecord>& row) {
    auto position = list_.checkInPosition();
    // Without a position no check-in is sent, and the guard is released so that the user can try
    // again.
    if (!position) {
        isSelectingRow() = false;
        return;
    }
    showLoading();
    // Reset before the request goes out; checkCell() sets it to true only once a checklist's
    // detail has been loaded.
    ShareData::instance()->setIsContainerActive(false);
    auto weak = weakSelf();
    // The callback holds the row by shared pointer, so the record stays valid until the answer
    // arrives, even if the list is reloaded in between.
    ObjectProxyContainer::shared()->GetCheckInContainer(
        row->ch_popName(), position->first, position->second, row->ch_checkListID(),
        [weak, row](const std::optional<std::string>&, const std::string& code, const std::string& message) {
            auto self = weak.lock();
            if (!self) {
                isSelectingRow() = false;
                return;
            }
            self->stopLoading();
            // The code is text, and "0" means accepted. The guard is left set here on purpose of
            // the hand-over: checkCell() carries on with the same choice and releases it.
            if (code == "0") {
                self->checkCell(row);
                return;
            }
            isSelectingRow() = false;
            self->showAlertBox(kAlertTitle, message);
        },
        [weak](const NSError&) {
            // Released before the screen is tested, because the flag is static and must not stay
            // set when the screen has gone.
            isSelectingRow() = false;
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            self->showAlertBox(kNetworkTitle, kNetworkMessage);
        });
}

void MainContainerViewController::checkCell(const std::shared_ptr<CheckListRecord>& row) {
    auto state = containerState();
    // Prepares the shared state for this row before either branch fills it or opens a step on it.
    ChecklistOpening::prepareHolder(*state, *row);
    // Such a row is opened at once without asking for its detail, so this branch works without a
    // network.
    if (row->ch_isActive() == "0") {
        ShareData::instance()->setIsContainerActive(false);
        ChecklistOpening::markOpened(*state, *row);
        pushFirstStep();
        isSelectingRow() = false;
        return;
    }
    if (!SiUtils::checkNetworkAvailable()) {
        isSelectingRow() = false;
        showAlertBox(kNetworkTitle, kNetworkMessage);
        return;
    }
    showLoading();
    auto weak = weakSelf();
    // The state is captured as well, so the object prepared above is the one marked as opened
    // afterwards.
    loadDataContainer(row->ch_checkListID(), [weak, row, state](bool loaded) {
        // Comes first so that a failed load and a vanished screen release the guard too.
        isSelectingRow() = false;
        auto self = weak.lock();
        if (!self) return;
        self->stopLoading();
        if (!loaded) return;
        // The flag and the opened mark are set only after a successful load, and before the push,
        // so the first step finds both in place.
        ShareData::instance()->setIsContainerActive(true);
        ChecklistOpening::markOpened(*state, *row);
        self->pushFirstStep();
    });
}

void MainContainerViewController::pushFirstStep() {
    ChecklistOpening::pushScreen(navigationController(), kFirstStepNib, "MainContainerViewController");
}

// Fetches the detail and reads it into the shared state, then reports true or false. The caller
// does the pushing and the release of the guard.
void MainContainerViewController::loadDataContainer(const std::string& checkListId,
                                                    std::function<void(bool)> completion) {
    auto weak = weakSelf();
    ObjectProxyContainer::shared()->GetCheckListDetailContainer(
        checkListId,
        [weak, completion](const nlohmann::json& document, const std::string& code, const std::string& message) {
            auto self = weak.lock();
            // Both conditions are needed: code "0" with a document that is null or an array takes
            // the failure path and reports false. The state is filled even when the screen has
            // gone, since it belongs to ShareData.
            if (code == "0" && document.is_object()) {
                auto state = containerState();
                ChecklistCodec::of(*state).readDetail(*state, document);
                completion(true);
                return;
            }
            // Code "3" means the session is lost and gets its own alert; any other code shows the
            // server's message. Alerts need the screen, whereas the completion is called
            // regardless.
            if (self && code == "3")
                self->showAlertBoxLostSession(kAlertTitle, kLostSession);
            else if (self)
                self->showAlertBox(kAlertTitle, message);
            completion(false);
        },
        list_.detailFailure(completion));
}

// Reads a locally stored document into the same state, through the codec's local reader instead of
// the one for server details.
void MainContainerViewController::loadDataContainerFromCoreData(const nlohmann::json& document) {
    auto state = containerState();
    ChecklistCodec::of(*state).readLocal(*state, document);
}

// ==== Documents and the upload of kept checklists =====================================

std::string MainContainerViewController::createJSONContainer() const {
    auto state = containerState();
    // Built from the state as it stands at the moment of the call, so the state has to be loaded
    // first.
    std::string text = ChecklistCodec::of(*state).uploadBody(*state, "");
    AppLog::log(text);
    return text;
}

// Lets the codec put the state's photographs into the upload queue's own array.
void MainContainerViewController::initArrUrlContainer() {
    auto state = containerState();
    ChecklistCodec::of(*state).queuePhotos(*state, uploadQueue_->arrayUploadQueue());
}

void MainContainerViewController::startUploadLater() {
    // The row as stored now: a try that ended before the document was
    // accepted has filed each photograph it stored beside it.
    auto found = list_.chosenKeptAsStored();
    auto state = containerState();
    // The stored row could not be fetched, so the user is told and the state is left untouched.
    if (!found) {
        isSelectingRow() = false;
        showAlertBox(kAlertTitle, kUnreadableKeptMessage);
        return;
    }
    // A copy that is not whole (a photograph among them whose bytes cannot
    // be read back) is kept and nothing is sent.
    if (!ChecklistSubmitter::loadKeptCopy(*state, *found)) {
        isSelectingRow() = false;
        showAlertBox(kAlertTitle, AlertTexts::kKeptCopyDamaged);
        return;
    }
    // The holder has it now: the send goes on with the row alone.
    found->takeDataJson();
    uploadLater(*found);
}

void MainContainerViewController::uploadLater(const DataBuilding& kept) {
    // Checked after the copy was loaded, so being offline here costs nothing: the kept copy stays
    // in the store for a later try.
    if (!SiUtils::checkNetworkAvailable()) {
        isSelectingRow() = false;
        showAlertBox(kNetworkTitle, kNetworkMessage);
        return;
    }
    auto state = containerState();
    // The run's list holds this checklist's photographs not yet filed, and
    // nothing an earlier run left behind.
    auto parameters = containerSendParameters(state);
    auto weak = weakSelf();
    // Passed as a function so that the document is built when the submitter asks for it, not now.
    // If the screen has gone by then, the result is an empty text.
    parameters.document = [weak] {
        auto self = weak.lock();
        return self ? self->createJSONContainer() : std::string();
    };
    // Bound to the row's id, so each photograph that was stored is filed with this kept copy and a
    // later try need not send it again.
    parameters.photoFiled = ChecklistSubmitter::keptCopyFiler(kept.rowId());
    parameters.screen = sharedAs<UIViewController>();
    auto submitter = std::make_shared<ChecklistSubmitter>(std::move(parameters));
    // The row is captured by value. The caller's own object is a local of startUploadLater() and
    // is gone by the time the answer arrives.
    bool sent = submitter->send([weak, kept, state](const ChecklistSubmitter::Outcome& outcome) {
        auto self = weak.lock();
        if (!self) {
            isSelectingRow() = false;
            return;
        }
        // The answer is the upload's outcome: shown from the top, the
        // submission lasts until it was answered.
        if (!outcome.accepted) {
            // On this path neither the state is cleared nor the kept copy forgotten, so the same
            // row can be chosen again.
            self->endUpload(true);
            // A refusal at the document stage without an error is an answer from the server, so
            // its message is shown. Other failures, such as one at an earlier stage, go to the
            // common failure display.
            if (outcome.stage == ChecklistSubmitter::Stage::document && !outcome.error)
                outcome.submission.showAnswer(outcome.code, kAlertTitle, outcome.message, "OK");
            else
                ChecklistSubmitter::presentFailure(outcome, self);
            return;
        }
        // Cleared only after acceptance, when the document no longer has to be built from it.
        state->clearData();
        // Accepted: the copy is never sent again, whatever the store could write.
        auto copy = self->list_.forgetUploaded(kept);
        // The text joins the server's message with the result of forgetting the copy, so
        // forgetUploaded() must run first.
        outcome.submission.showAnswer("0", kAlertTitle, CoreDataHandler::acceptedText(outcome.message, copy), "OK");
        self->endUpload(false);
        isSelectingRow() = false;
    });
    // One refused (another send under way) leaves that send alone.
    if (sent) submitter_ = std::move(submitter);
    else endUpload(true);
}

// Releases the guard only when asked; the accepted path passes false and releases it itself.
void MainContainerViewController::endUpload(bool clearGuard) {
    if (clearGuard) isSelectingRow() = false;
}
