/*
 * Shows the ticket list or, with isRating_ set, the rating list, page by page, and leads on to the
 * editor, the rating screen, deletion and the filter form. viewDidAppear, pullToRefresh and
 * confirmButtonWith start over at page 1 and raise loadGeneration_, so replies to earlier requests
 * are dropped; scrollViewDidScroll asks for the next page within the same generation. All go
 * through requestPage, which reads filterModel_ and currentPage_. isScroll_ serves twice: a
 * further page is loading, or the last one has come.
 */
#include "kpi/ListTickitKPIController.h"

#include <nlohmann/json.hpp>

#include "foundation/controls/Submission.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/requests/NSDictionary.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/AppLog.h"
#include "kpi/KpiLayout.h"
#include "kpi/ObjectProxyKpiTickets.h"
#include "kpi/RatingJobKPIController.h"
#include "kpi/UpdateWorkKPIUserController.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/PopupPresenter.h"

ListTickitKPIController::ListTickitKPIController() : BaseKPIUserController(kNibName) {}

void ListTickitKPIController::loadView() {
    using namespace KpiLayout;
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, 375, 667));
    root->setBackgroundColor(UIColor::groupTableViewBackgroundColor());
    listTickitTableView_ = part<UITableView>(root, "listTickitTableView", CGRectMake(0, 64, 375, 533));
    auto weak = weakAs<ListTickitKPIController>();
    createTickitButton_ = button(root, "createTickitButton", "Tạo phiếu mới", CGRectMake(16, 605, 343, 50), weak,
                                 &ListTickitKPIController::createNewTickit_touchupInside);
    // Starts at the height of the button's frame; viewDidLoad sets it to 0 for the rating list.
    heightCreateTickitbutton_ = constraint(root, "heightCreateTickitbutton", 50);
    // Matches the frame: 667 - 605 - 50 leaves 12 points under the button.
    bottomConstraintCreateButton_ = constraint(root, "bottomConstraintCreateButton", 12);
    setView(root);
}

// isRating_ must be set before this runs, because the title and the create button are settled
// here. filterModel_ is made here too, and requestPage dereferences it, so no page may be
// requested before the view has loaded.
void ListTickitKPIController::viewDidLoad() {
    listTickitArray_.clear();
    setTitle(isRating_ ? kTitleRatings : kTitleTickets);
    auto self = sharedAs<ListTickitKPIController>();
    listTickitTableView_->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    listTickitTableView_->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    listTickitTableView_->setBackgroundColor(UIColor::clearColor());
    listTickitTableView_->setSeparatorColor(UIColor::clearColor());
    listTickitTableView_->setSeparatorStyle(UITableViewCellSeparatorStyleNone);
    // cellForRowAtIndexPath asks for reusable rows by this same name.
    listTickitTableView_->registerCell(ListTickitTableViewCell::kNibName);
    navigationItem()->setLeftBarButtonItem(leftMenuBarButtonItemBaseStep(kLeaveAtOnce));
    auto weak = weakAs<ListTickitKPIController>();
    auto filter = UIBarButtonItem::itemWithImage(UIImage::imageNamed("ic_filter"), UIBarButtonItemStylePlain, [weak] {
        if (auto screen = weak.lock()) screen->rightSideMenuButtonPressed();
    });
    filter->setOutletName("ic_filter");
    filter->setAccessibilityLabel("Lọc");
    navigationItem()->setRightBarButtonItem(filter);
    refreshControlListTickit_ = RefreshControl::initInScrollView(listTickitTableView_);
    refreshControlListTickit_->setActivityIndicatorViewStyle(UIActivityIndicatorViewStyleGray);
    refreshControlListTickit_->addTarget(
        [weak] {
            if (auto screen = weak.lock()) screen->pullToRefresh();
        },
        UIControlEventValueChanged);
    // Prepares the footer that scrollViewDidScroll puts under the rows while a further page loads;
    // endLoading takes it away.
    initFooterView(listTickitTableView_);
    filterModel_ = std::make_shared<FilterTickitModel>();
    if (isRating_) heightCreateTickitbutton_->setConstant(0);
    createTickitButton_->setHidden(isRating_);
}

// Starts over because viewWillDisappear emptied the list; a ticket changed on a pushed screen is
// thus shown as the service now has it.
void ListTickitKPIController::viewDidAppear(bool) {
    currentPage_ = 1;
    ++loadGeneration_;
    requestPage();
}

// After this, an index remembered from the list no longer points to a row, which is why deleteData
// and didSelectRowAtIndexPath check theirs against the array.
void ListTickitKPIController::viewWillDisappear(bool) {
    listTickitArray_.clear();
    redraw();
}

// ==== Pages ======================================================================

std::string ListTickitKPIController::createJsonFilterWith(const FilterTickitModel& filter, const std::string& pageNum,
                                                          const std::string& rowNum) {
    // The ordered type writes the fields in the order set here. The status goes out as a number
    // but the page values as texts: page 2 is sent as "pageNum":"2".
    nlohmann::ordered_json body;
    body["fromDate"] = filter.fromDate();
    body["toDate"] = filter.toDate();
    body["status"] = filter.statusId();
    body["email"] = filter.email();
    body["pageNum"] = pageNum;
    body["rowNum"] = rowNum;
    return body.dump();
}

// Reads the page, the filter and the flags as they stand now, so callers must change them, and
// loadGeneration_, beforehand.
void ListTickitKPIController::requestPage() {
    getListTickitWithPostString(createJsonFilterWith(*filterModel_, std::to_string(currentPage_), kRowNum), isRating_);
}

void ListTickitKPIController::getListTickitWithPostString(const std::string& jsonText, bool isRating) {
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) return;
    // A pull has the refresh control and a scroll has the footer as its sign of loading, so the
    // general one is left out while either flag is set.
    if (!isRefresh_ && !isScroll_) showLoading();
    listTickitTableView_->setBackgroundView(nullptr);
    auto weak = weakAs<ListTickitKPIController>();
    // Page and generation are fixed when asking, because both members may have moved on by the
    // time the reply comes.
    int32_t page = currentPage_;
    uint64_t generation = loadGeneration_;
    // Gives the screen only while it lives and the request belongs to the latest load. If a pull
    // raises the generation from 4 to 5 while page 2 is loading, the reply carrying 4 gets null
    // here and cannot be added to the fresh rows.
    auto current = [weak, generation]() -> std::shared_ptr<ListTickitKPIController> {
        auto self = weak.lock();
        return self && self->loadGeneration_ == generation ? self : nullptr;
    };
    ObjectProxyKpiTickets::shared()->getListTickitWithpostString(
        jsonText, isRating,
        [current, page](const std::optional<std::vector<std::shared_ptr<ListTickitModel>>>& rows,
                        const std::string& code, const std::string& message) {
            auto self = current();
            if (!self) return;
            // Must come before the rows are examined: it sets isScroll_ to false and would
            // otherwise wipe out the last-page mark set below.
            self->endLoading();
            if (code == "0") {
                // A success without a list counts as an empty page. The const reference keeps the
                // temporary vector alive to the end of the block.
                const auto& arrived = rows ? *rows : std::vector<std::shared_ptr<ListTickitModel>>();
                // One row with "0" is enough. isScroll_ then stays true after the loading has
                // ended, which keeps scrollViewDidScroll from asking for a page beyond the last.
                for (const auto& row : arrived)
                    if (row->nextPageNum() == "0") self->isScroll_ = true;
                // Page 1 replaces the rows, later pages are added behind them.
                if (page < 2) self->listTickitArray_.clear();
                self->listTickitArray_.insert(self->listTickitArray_.end(), arrived.begin(), arrived.end());
                if (self->listTickitArray_.empty())
                    self->listTickitTableView_->emtyDataWithMessage(kEmptyList);
            } else {
                self->showMessage(message);
            }
            self->redraw();
        },
        [current](const NSError& error) {
            auto self = current();
            if (!self) return;
            self->endLoading();
            self->showMessage(error.localizedDescription());
        });
}

// Ends every kind of loading display without asking which one was on, so the first load, a pull
// and a scroll share one path. Lowering isScroll_ lets the next scroll load again.
void ListTickitKPIController::endLoading() {
    stopLoading();
    refreshControlListTickit_->endRefreshing();
    isRefresh_ = false;
    listTickitTableView_->setTableFooterView(nullptr);
    isScroll_ = false;
}

void ListTickitKPIController::redraw() {
    listTickitTableView_->reloadData();
    // The content height is set by hand as rows times kHeight, and scrollViewDidScroll measures
    // the end of the list by it. Rows drawn with another height would make that test fire too
    // early or too late.
    listTickitTableView_->setContentSize(CGSizeMake(listTickitTableView_->frame().size.width,
                                                    listTickitArray_.size() * ListTickitTableViewCell::kHeight));
}

void ListTickitKPIController::pullToRefresh() {
    currentPage_ = 1;
    // Raised before the request, which reads it to leave out the general loading display.
    isRefresh_ = true;
    ++loadGeneration_;
    requestPage();
}

void ListTickitKPIController::scrollViewDidScroll(const std::shared_ptr<UIScrollView>& scrollView) {
    if (scrollView != listTickitTableView_) return;
    // With a table 533 high and 1000 of content, the test below holds from an offset of 467 on,
    // since 1000 - 467 = 533. Content of 533 or less does not ask for more.
    CGFloat height = scrollView->frame().size.height;
    CGFloat content = scrollView->contentSize().height;
    CGFloat offset = scrollView->contentOffset().y;
    // The end of the content is in view, the content is taller than the
    // table, and no page is loading or the last one has come.
    if (content - offset <= height && content > height && !isScroll_) {
        AppLog::log("Load More");
        // Set before the request, so the scroll events that keep coming during the load do not ask
        // for yet another page.
        isScroll_ = true;
        ++currentPage_;
        listTickitTableView_->setTableFooterView(footerView());
        requestPage();
    }
}

// ==== The table ===================================================================

NSInteger ListTickitKPIController::numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) {
    return static_cast<NSInteger>(listTickitArray_.size());
}

std::shared_ptr<UITableViewCell> ListTickitKPIController::cellForRowAtIndexPath(
    const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) {
    // Null when there is no cell to reuse or it has another type; a new one is then made.
    auto cell = std::dynamic_pointer_cast<ListTickitTableViewCell>(
        tableView->dequeueReusableCellWithIdentifier(ListTickitTableViewCell::kNibName));
    if (!cell) cell = std::make_shared<ListTickitTableViewCell>();
    auto row = static_cast<size_t>(indexPath.row);
    // A position past the end hands the cell null instead of reading outside the array.
    cell->setDataWithObject(row < listTickitArray_.size() ? listTickitArray_[row] : nullptr, false);
    // Set on every use, because a reused cell still carries the index of its former row.
    cell->setIndex(indexPath.row);
    cell->setDelegete(std::static_pointer_cast<ListTickitTableViewCellDelegate>(sharedAs<ListTickitKPIController>()));
    cell->setSelectionStyle(UITableViewCellSelectionStyleNone);
    cell->setBackgroundColor(UIColor::clearColor());
    return cell;
}

CGFloat ListTickitKPIController::heightForRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath&) {
    return ListTickitTableViewCell::calculateHeightCell();
}

void ListTickitKPIController::didSelectRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                                      const NSIndexPath& indexPath) {
    auto position = static_cast<size_t>(indexPath.row);
    if (position >= listTickitArray_.size()) return;
    auto row = listTickitArray_[position];
    KpiDefaults::setFlag(KpiDefaults::kViewRating, false);
    if (!isRating_) {
        auto weak = weakAs<ListTickitKPIController>();
        // Only the status "5" opens the editor in the kView mode; a ticket rated "4" still opens
        // with kUpdate.
        std::string mode = row->status() == KpiStatus::kRatedOk ? UpdateWorkKPIUserController::kView
                                                                : UpdateWorkKPIUserController::kUpdate;
        // The mode is taken from the row now and travels with the callback. The editor is pushed
        // only once the details have come without an error, so a failure leaves the user on the
        // list.
        getDetailTickitWithTickitID(row->idTickit(), [weak, mode](const std::optional<std::string>& error) {
            auto self = weak.lock();
            if (!self) return;
            if (error) {
                self->showMessage(*error);
                return;
            }
            auto editor = std::make_shared<UpdateWorkKPIUserController>();
            editor->setActionType(mode);
            if (auto navigation = self->navigationController()) navigation->pushViewController(editor, true);
        });
        return;
    }
    // For "4" and "5" the stored rating is fetched first; a ticket with "3", for example, goes
    // straight to the rating screen with no rating.
    if (KpiStatus::isRated(row->status())) {
        getDetailRattingTickitWithTickitID(row);
    } else {
        pushToRatingJobKPIControllerWithObjectHeader(row, nullptr);
    }
}

// The callback holds the row itself, not its index, so the row outlives a clearing of the list
// during the call. The rating screen opens only for code "0" with a rating present.
void ListTickitKPIController::getDetailRattingTickitWithTickitID(const std::shared_ptr<ListTickitModel>& row) {
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) return;
    showLoading();
    auto weak = weakAs<ListTickitKPIController>();
    ObjectProxyKpiTickets::shared()->getDetailRattingTickitWithTickitID(
        row->idTickit(),
        [weak, row](const std::shared_ptr<DetailRatingTickit>& rating, const std::string& code,
                    const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            if (code != "0") {
                self->showMessage(message);
                return;
            }
            if (rating) self->pushToRatingJobKPIControllerWithObjectHeader(row, rating);
        },
        [weak](const NSError&) {
            if (auto self = weak.lock()) self->stopLoading();
        });
}

// One rating screen is made at first use and pushed again for later rows, so both its row and its
// rating must be set each time. Passing a null rating matters too: it takes the place of the one
// given for the ticket before.
void ListTickitKPIController::pushToRatingJobKPIControllerWithObjectHeader(
    const std::shared_ptr<ListTickitModel>& row, const std::shared_ptr<DetailRatingTickit>& rating) {
    if (!ratingJobKPIController_) ratingJobKPIController_ = std::make_shared<RatingJobKPIController>();
    ratingJobKPIController_->setObjectHeader(row);
    // At first use the view is not loaded and there is nothing to redraw; later the header table
    // would go on showing the previous row without this.
    if (ratingJobKPIController_->isViewLoaded()) ratingJobKPIController_->tableViewHeader()->reloadData();
    ratingJobKPIController_->setRattingObject(rating);
    if (auto navigation = navigationController()) navigation->pushViewController(ratingJobKPIController_, true);
}

// ==== Delete and create ==================================================================

void ListTickitKPIController::deleteData(int64_t index) {
    if (index < 0 || static_cast<size_t>(index) >= listTickitArray_.size()) return;
    auto row = listTickitArray_[static_cast<size_t>(index)];
    std::string question = kDeleteQuestion;
    // The question text must contain "%@": without it find returns npos and replace throws
    // std::out_of_range. The 2 is the length of that mark.
    question.replace(question.find("%@"), 2, row->tickitName());
    auto weak = weakAs<ListTickitKPIController>();
    // The id goes along with the index, because by the time the user answers, the index may belong
    // to another ticket.
    std::string ticketId = row->idTickit();
    showQuestion(question, [weak, ticketId, index] {
        if (auto self = weak.lock()) self->deleteTickitWithTickitId(ticketId, index);
    });
}

void ListTickitKPIController::deleteTickitWithTickitId(const std::string& ticketId, int64_t index) {
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) return;
    // One submission from the confirmation to the answered outcome.
    auto submission = Submission::start(sharedAs<UIViewController>(), "KPI ticket delete " + ticketId);
    if (!submission) return;
    auto weak = weakAs<ListTickitKPIController>();
    ObjectProxyKpiTickets::shared()->deleteTickitWithTickitId(
        ticketId,
        [weak, ticketId, index, submission](const std::optional<std::string>&, const std::string& code,
                                const std::string& message) {
            // The row is removed only for code "0"; any other answer leaves the list as it is.
            submission.showAnswer(code, kAlertTitle, message, kOk, [weak, ticketId, index, code] {
                auto screen = weak.lock();
                if (!screen || code != "0") return;
                // If index 3 was confirmed for one ticket and a reload has since put another
                // there, the ids differ and no row is removed.
                auto& rows = screen->listTickitArray_;
                // The row at that index, unless the list changed meanwhile.
                if (index >= 0 && static_cast<size_t>(index) < rows.size() &&
                    rows[static_cast<size_t>(index)]->idTickit() == ticketId)
                    rows.erase(rows.begin() + index);
                screen->redraw();
            });
        },
        [submission](const NSError& error) {
            showSendFailure(submission, error);
        });
}

void ListTickitKPIController::createNewTickit_touchupInside() {
    // A create starts from a new ticket, not from the last one opened.
    ShareData::instance()->setDetailTickitModel(std::make_shared<DetailTickitModel>());
    auto editor = std::make_shared<UpdateWorkKPIUserController>();
    // The home screen uses kInsert instead, so the editor can tell from where the create was
    // started.
    editor->setActionType(UpdateWorkKPIUserController::kInsertFromList);
    if (auto navigation = navigationController()) navigation->pushViewController(editor, true);
}

// ==== The filter =========================================================================

void ListTickitKPIController::rightSideMenuButtonPressed() {
    // The same form serves each opening, so its delegate is set just once.
    if (!filterListTickitViewController_) {
        filterListTickitViewController_ = std::make_shared<FilterListTickitViewController>();
        filterListTickitViewController_->setDelegate(
            std::static_pointer_cast<FilterListTickitDelegate>(sharedAs<ListTickitKPIController>()));
    }
    auto form = filterListTickitViewController_;
    form->loadViewIfNeeded();
    form->setIsRating(isRating_);
    VeveHelper::shadowWithView(form->view(), KpiLayout::rgb(70, 159, 198), false, 20);
    presentPopupViewController(form, PopupViewAnimationSlideBottomBottom);
    CGSize screen = UIScreen::mainScreen().bounds().size;
    // Top plus height equals the screen's height, so the form lies along the bottom edge at full
    // width.
    form->view()->setFrame(CGRectMake(0, screen.height - kFilterHeight, screen.width, kFilterHeight));
}

void ListTickitKPIController::showAlertActionSheetViewControlerWithType(
    const std::string& kind, const std::vector<std::shared_ptr<ProjectObjRecord>>& arrayList) {
    auto form = filterListTickitViewController_;
    if (!form) return;
    // Any kind other than "email" takes its current value from the status button.
    std::string current = kind == "email" ? form->emailButton()->currentTitle() : form->statusButton()->currentTitle();
    showOptionPicker(kind, arrayList, current);
}

void ListTickitKPIController::InfoViewTD(const std::shared_ptr<ProjectObjRecord>& item, const std::string& kind) {
    auto form = filterListTickitViewController_;
    if (form && item) {
        // Picks go into the form's own record and button titles, not into filterModel_, so the
        // list keeps its filter until confirmButtonWith.
        auto record = form->filterModel();
        if (kind == "status") {
            form->statusButton()->setTitle(item->p_Name());
            // The option's id is a text: "3" becomes 3, a text without leading digits 0.
            record->setStatusId(KpiText::integerValue(item->p_ID()));
            record->setStatusTitle(item->p_Name());
        } else if (kind == "email") {
            form->emailButton()->setTitle(item->p_Name());
            // Filters by the option's name, not its id.
            record->setEmail(item->p_Name());
        }
    }
    dismissSheet();
}

void ListTickitKPIController::openDateViewDelegate_KPIUserWithType(const std::string& kind,
                                                                   const std::string& dateSelected) {
    openDateView_KPIUserWithType(kind, "", dateSelected);
}

void ListTickitKPIController::closePopupCalendar(const std::string& dateString, const std::string& actionType) {
    auto form = filterListTickitViewController_;
    // An empty date leaves the form as it was; the sheet closes in either case.
    if (form && !dateString.empty()) {
        if (actionType == kFromDateFilter) {
            form->fromDatebutton()->setTitle(dateString);
            form->filterModel()->setFromDate(dateString);
        } else if (actionType == kToDateFilter) {
            form->toDateButton()->setTitle(dateString);
            form->filterModel()->setToDate(dateString);
        }
    }
    dismissSheet();
}

// A new filter starts a new list at page 1. The raised generation keeps rows still on their way
// for the old filter from mixing in.
void ListTickitKPIController::confirmButtonWith(const std::shared_ptr<FilterTickitModel>& filter) {
    currentPage_ = 1;
    // A copy: picks in a form that is later cancelled change nothing here.
    filterModel_ = std::make_shared<FilterTickitModel>(*filter);
    dismissPopupViewControllerWithanimationType(PopupViewAnimationSlideBottomBottom);
    ++loadGeneration_;
    requestPage();
}

// Closes the form only: filterModel_ and the rows stay, and nothing is requested.
void ListTickitKPIController::cancleAction() {
    dismissPopupViewControllerWithanimationType(PopupViewAnimationSlideBottomBottom);
}
