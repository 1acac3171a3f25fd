/*
 * Builds the fifth step of a star rating: a table of criteria with switches, free-text rows, a
 * running total drawn as stars, and the sending of the whole rating. All rating data lives in the
 * proxy held by ShareData, so the table, the score code and the sender read and write the same
 * groups and no copy is kept in the screen. Edits go from a switch or text view into a criterion,
 * then through saveData() and sumScore() to the label and stars. Sending runs from the update
 * button through a submission handle, the photo queue and photoStored() to uploadAllInfo(). That
 * order matters, because the document is built from the criteria and must already hold the links
 * of the stored photographs.
 */
#include "star_rating/POPStarRateStep5ViewController.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "foundation/controls/Submission.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/registries/ShareData.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/utilities/ShareFunctions.h"
#include "foundation/utilities/SiUtils.h"
#include "platform/core/Foundation.h"
#include "platform/core/Dispatch.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/ScreenFactory.h"
#include "star_rating/StarPopRateProxy.h"
#include "star_rating/StarRateCells.h"
#include "star_rating/StarRatingDocument.h"
#include "star_rating/UploadImageQueueStarPop.h"

namespace {

// Seconds between dismissing the keyboard and starting the send in bt_Update_touchUpInside().
constexpr double kStarUpdateDelay = 0.3;
constexpr const char* kStep6Nib = "POPStarRateStep6ViewController";
constexpr const char* kStep6ConfirmNib = "POPStarRateStep6ConfirmViewController";

// Asked for afresh on each use and not cached in the screen, so the code works on whatever proxy
// ShareData holds at that moment.
std::shared_ptr<StarPopRateProxy> step5State() { return ShareData::instance()->starPopRateProxy(); }

// The shared_ptr is dropped when this returns, so the reference is good only while another owner
// keeps the proxy alive. Use it within a method and don't store it.
StarGroupList& step5Groups() { return step5State()->resultArrDataStep5(); }

}  // namespace

POPStarRateStep5ViewController::POPStarRateStep5ViewController()
    : StarCriteriaStepViewController(kNibName), uploadImageQueueStarPop_(createUploadQueueStarPop()) {}

// Hook for StarCriteriaStepViewController: its shared criteria code works on this step's groups
// through this override.
StarGroupList& POPStarRateStep5ViewController::criteriaGroups() { return step5Groups(); }

std::shared_ptr<UploadImageQueueStarPop> POPStarRateStep5ViewController::createUploadQueueStarPop() {
    return UploadImageQueueStarPop::shared();
}

// The thresholds are tested from the highest down, so the first match wins and the order can't
// change. A total of 455 fails 500 and 480, passes 450 and gives 3; 479.9 also gives 3, since
// nothing is rounded here. Anything under 400, zero and negative totals included, still gets one
// star.
int POPStarRateStep5ViewController::starsForTotal(double total) {
    if (total >= 500) return 5;
    if (total >= 480) return 4;
    if (total >= 450) return 3;
    if (total >= 400) return 2;
    return 1;
}

std::string POPStarRateStep5ViewController::totalText(double total) {
    return " " + StarRatingDocument::wholeNumber(total) + " điểm";
}

// ==== Life cycle =====================================================================

void POPStarRateStep5ViewController::loadView() {
    // The layout is fixed at load from the screen's size: 64 points are left free at the top and
    // 110 at the bottom for the total, the stars and the button. On a screen 568 points high the
    // table is 394 high and ends at 458, which is also where the bottom strip starts.
    CGRect bounds = UIScreen::mainScreen().bounds();
    CGFloat width = bounds.size.width;
    auto root = std::make_shared<UIView>(bounds);
    root->setBackgroundColor(UIColor::whiteColor());
    tb_outsidePOP_ = std::make_shared<UITableView>(CGRectMake(0, 64, width, bounds.size.height - 64 - 110));
    tb_outsidePOP_->setOutletName("tb_outsidePOP");
    root->addSubview(tb_outsidePOP_);
    CGFloat bottom = bounds.size.height - 110;
    lb_totalScrore_ = std::make_shared<UILabel>(CGRectMake(15, bottom + 5, 150, 24));
    lb_totalScrore_->setOutletName("lb_totalScrore");
    root->addSubview(lb_totalScrore_);
    starRateView_ = std::make_shared<UIView>(CGRectMake(170, bottom + 5, 130, 24));
    starRateView_->setOutletName("starRateView");
    root->addSubview(starRateView_);
    bt_Update_ = UIButton::buttonWithType(UIButtonTypeCustom);
    bt_Update_->setFrame(CGRectMake(15, bottom + 40, width - 30, 44));
    bt_Update_->setOutletName("bt_Update");
    bt_Update_->setTitle("Cập nhật");
    root->addSubview(bt_Update_);
    setView(root);
    serveTable();
    // The button belongs to this screen, so a strong capture in its action would form a cycle and
    // keep the screen alive for good. The other stored callbacks here take a weak pointer for the
    // same reason.
    auto weak = weakStep5();
    bt_Update_->addTarget(
        [weak] {
            if (auto screen = weak.lock()) screen->bt_Update_touchUpInside();
        },
        UIControlEventTouchUpInside);
}

void POPStarRateStep5ViewController::viewDidLoad() {
    BasePOPStarRateViewController::viewDidLoad();
    claimOpenRating();
    setupMenuBarButtonItems();
    // Both cell kinds must be registered before the table asks for rows, because
    // cellForRowAtIndexPath() dequeues them by these identifiers.
    tb_outsidePOP_->registerNib(AttributeRateCell::kNibName, AttributeRateCell::kNibName);
    tb_outsidePOP_->registerNib(AttributeRateOtherCell::kNibName, AttributeRateOtherCell::kNibName);
    // The upload token is requested as the screen loads, well ahead of use;
    // bt_Update_touchUpInside() reads it from ShareValues only when a send starts.
    getTokenUploadImage();
    // Opposite condition to the next button in setupMenuBarButtonItems(): a rating already made
    // can be paged forward but not sent, and one being made can be sent but not paged forward.
    bt_Update_->setHidden(isPopRated());
    startLocation(nullptr);
    auto weak = weakStep5();
    // The observers are registered with this as their owner, the key the destructor uses to remove
    // them. Change the owner in one place and the other must follow.
    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserverForName(
        UIKeyboardWillShowNotification,
        [weak](const NSNotification& notification) {
            if (auto self = weak.lock()) self->keyboardWillShow(notification);
        },
        this);
    center.addObserverForName(
        UIKeyboardWillHideNotification,
        [weak](const NSNotification& notification) {
            if (auto self = weak.lock()) self->keyboardWillHide(notification);
        },
        this);
}

// The blocks hold only weak pointers, so a late notification would do nothing, but without this
// removal the centre would keep the entries under a dead owner.
POPStarRateStep5ViewController::~POPStarRateStep5ViewController() {
    NSNotificationCenter::defaultCenter().removeObserverOwner(this);
}

void POPStarRateStep5ViewController::keyboardWillShow(const NSNotification& notification) {
    CGFloat keyboard = keyboardSize(notification).height;
    // The bottom margin changes first, in a near-instant animation, so the cell has its new
    // constraint before the slower table scroll lays the view out. With no free-text cell alive,
    // only the table moves.
    if (auto cell = lastOtherCell_.lock()) {
        UIView::animateWithDuration(0.01, [cell, keyboard] { cell->margin_bottom_tv_comment()->setConstant(keyboard); });
    }
    auto weak = weakStep5();
    UIView::animateWithDuration(0.3, [weak] {
        auto self = weak.lock();
        if (!self) return;
        auto table = self->tb_outsidePOP_;
        // The offset is the height the table lacks to fill the screen, plus its bottom inset. With
        // a screen of 568, a table of 394 and no inset the table scrolls to 174.
        CGSize screen = SiUtils::getScreenFrameSize();
        table->setContentOffset(
            CGPointMake(0, screen.height - table->frame().size.height + table->contentInset().bottom), false);
        table->setContentSize(screen);
        self->view()->layoutIfNeeded();
    });
}

void POPStarRateStep5ViewController::keyboardWillHide(const NSNotification&) {
    // The cell is looked up before the animation and may be gone by now; the table's content size
    // is restored either way.
    auto cell = lastOtherCell_.lock();
    auto weak = weakStep5();
    UIView::animateWithDuration(0.3, [weak, cell] {
        auto self = weak.lock();
        if (!self) return;
        if (cell) cell->margin_bottom_tv_comment()->setConstant(0);
        self->tb_outsidePOP_->setContentSize(
            CGSizeMake(SiUtils::getScreenFrameSize().width, self->view()->frame().size.height));
    });
}

// Rows, total and stars are rebuilt at each appearance, not only at load, so they match the shared
// rating state after a return from another screen.
void POPStarRateStep5ViewController::viewDidAppear(bool) {
    tb_outsidePOP_->reloadData();
    showResultRating();
}

void POPStarRateStep5ViewController::setupMenuBarButtonItems() {
    setTitle(StarRatingDocument::kStep5Title);
    auto weak = weakStep5();
    backButton_ = starBarButton("ic_prev", "Quay lại", [weak] {
        auto self = weak.lock();
        if (!self) return;
        if (auto navigation = self->navigationController()) navigation->popViewControllerAnimated(true);
    });
    navigationItem()->setLeftBarButtonItem(backButton_);
    // The right button exists only for a rating already made; in rating mode the bar has just the
    // back button.
    if (isPopRated()) {
        nextButton_ = starBarButton("ic_next", "Tiếp", [weak] {
            if (auto self = weak.lock()) self->rightSideMenuButtonPressed();
        });
        navigationItem()->setRightBarButtonItem(nextButton_);
    }
}

void POPStarRateStep5ViewController::rightSideMenuButtonPressed() {
    auto data = ShareData::instance();
    std::shared_ptr<UIViewController> next;
    // Completion is tested first, so it wins if both flags are set. If neither is set, next stays
    // null and the tap pushes nothing. The screens are kept after the first visit, so coming back
    // shows the same instance with its state.
    if (data->isStarPopComplete()) {
        if (!popStarRateStep6_) popStarRateStep6_ = ScreenFactory::loadNib(kStep6Nib);
        next = popStarRateStep6_;
    } else if (data->isStarPopWaitingObserverConfirm()) {
        if (!popStarRateStep6Confirm_) popStarRateStep6Confirm_ = ScreenFactory::loadNib(kStep6ConfirmNib);
        next = popStarRateStep6Confirm_;
    }
    if (auto navigation = navigationController(); next && navigation) navigation->pushViewController(next, true);
}

// ==== Table ==================================================================================

CGFloat POPStarRateStep5ViewController::rowHeight(const ParentAttributeRateModel& group, size_t groupIndex,
                                                  size_t row) {
    if (row >= group.children().size()) return 44;
    const auto& title = group.children()[row]->title();
    // The length is cast to int so that both sides of the comparison are signed.
    bool longer = static_cast<int>(titleLength(title)) > getNumChar();
    auto lines = static_cast<CGFloat>(getNumRowOfTitle(title));
    bool freeText = groupIndex == StarRatingDocument::kFreeTextGroup;
    bool flag = group.rowFlag(row);
    bool full = group.fullTitleFlag(row);
    // An ordinary row grows only when its full-title flag is set and either the title is long or
    // the row flag is clear. A long title of two lines then gives 21 * 2 + 10 = 52; the other
    // cases stay at 44.
    if (!freeText) return full && (longer || !flag) ? 21 * lines + 10 : 44;
    // Free-text rows use fixed heights. With the row flag set they are 120 for an expanded long
    // title and 100 otherwise; with it clear, 150 when the full-title flag is set and 44 when not.
    if (flag) return full && longer ? 120 : 100;
    return full ? 150 : 44;
}

CGFloat POPStarRateStep5ViewController::heightForRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                                                const NSIndexPath& indexPath) {
    auto group = StarGroupTable::group(step5Groups(), indexPath.section);
    return group ? rowHeight(*group, static_cast<size_t>(indexPath.section), static_cast<size_t>(indexPath.row)) : 44;
}

std::shared_ptr<UITableViewCell> POPStarRateStep5ViewController::cellForRowAtIndexPath(
    const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) {
    auto criterion = criterionAt(indexPath);
    // An index path that no longer matches the data gets a plain empty cell, as the table must be
    // given some cell for each row it asks for.
    if (!criterion) return std::make_shared<UITableViewCell>(UITableViewCellStyleDefault, "");
    auto& group = *step5Groups()[static_cast<size_t>(indexPath.section)];
    size_t row = static_cast<size_t>(indexPath.row);
    const auto& title = criterion->title();
    // Expansion needs both the flag and a title over the character limit, so a tap on a short
    // title flips the flag without changing how the title is fitted.
    bool expanded = group.fullTitleFlag(row) && static_cast<int>(titleLength(title)) > getNumChar();
    auto lines = getNumRowOfTitle(title);
    auto weak = weakStep5();
    auto titleTap = std::make_shared<UITapGestureRecognizer>([weak, indexPath] {
        if (auto self = weak.lock()) self->expandFullTitle(indexPath);
    });
    if (static_cast<size_t>(indexPath.section) == StarRatingDocument::kFreeTextGroup) {
        auto cell = std::dynamic_pointer_cast<AttributeRateOtherCell>(
            tableView->dequeueReusableCellWithIdentifier(AttributeRateOtherCell::kNibName, indexPath));
        if (!cell) return std::make_shared<UITableViewCell>(UITableViewCellStyleDefault, "");
        // keyboardWillShow() and keyboardWillHide() use this to find the margin to move. It is
        // weak, so the screen doesn't keep a discarded cell alive.
        lastOtherCell_ = cell;
        cell->lb_title()->setText(title);
        fitTitle(*cell, expanded, lines);
        auto comment = cell->tv_comment();
        comment->setText(criterion->comment());
        comment->layer()->setBorderWidth(1);
        comment->layer()->setBorderColor(UIColor::lightGrayColor());
        comment->layer()->setCornerRadius(5);
        comment->layer()->setMasksToBounds(true);
        ShareFunctions::resizeSizeTextView(comment, 17);
        comment->setDelegate(std::static_pointer_cast<UITextViewDelegate>(weak.lock()));
        disableTextViewWhenPopRated(comment);
        // Text views are reused along with their cells, so the entry is overwritten at each
        // preparation. Without that, typing in a reused view would go to the criterion it showed
        // before.
        commentRows_[comment.get()] = indexPath;
        initDimmissKeyboard();
        // A reused cell still carries its old recognisers, each bound to an earlier index path, so
        // they go before the new one is added. The loop runs over a copy because removal changes
        // the list being walked.
        for (const auto& earlier : std::vector(cell->lb_title()->gestureRecognizers()))
            cell->lb_title()->removeGestureRecognizer(earlier);
        cell->lb_title()->setUserInteractionEnabled(true);
        cell->lb_title()->addGestureRecognizer(titleTap);
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<AttributeRateCell>(
        tableView->dequeueReusableCellWithIdentifier(AttributeRateCell::kNibName, indexPath));
    if (!cell) return std::make_shared<UITableViewCell>(UITableViewCellStyleDefault, "");
    cell->lb_title()->setText(title);
    cell->viewContainImageRate()->setHidden(true);
    cell->bt_delete()->setHidden(true);
    bool on = criterion->status() == "1";
    cell->switch_status()->setOn(on, true);
    // Preparing a cell also writes to the group: a switched-off criterion has its row flag set,
    // and rowHeight() then enlarges the row only for a long title.
    if (!on) group.setRowFlag(row, true);
    disableSwitchWhenPopRated(cell->switch_status());
    // Ties the switch to this row and criterion; the change later arrives in
    // switch_status_valueChanged(), where switchCriterion() supplies the row.
    watchSwitch(cell->switch_status(), indexPath, criterion);
    fitTitle(*cell, expanded, lines);
    for (const auto& earlier : std::vector(cell->lb_title()->gestureRecognizers()))
        cell->lb_title()->removeGestureRecognizer(earlier);
    cell->lb_title()->setUserInteractionEnabled(true);
    cell->lb_title()->addGestureRecognizer(titleTap);
    return cell;
}

// ==== Actions ====================================================================================

void POPStarRateStep5ViewController::switch_status_valueChanged(const std::shared_ptr<CusSwitch>& sender) {
    dismissKeyboard();
    NSIndexPath indexPath{0, 0};
    // The placeholder path is used only after switchCriterion() succeeds; on failure neither the
    // row nor the total is touched.
    if (!switchCriterion(*sender, indexPath)) return;
    // The criterion has changed by now, so the reloaded row shows the new state, and the total is
    // worked out last from the new scores.
    tb_outsidePOP_->reloadRowsAtIndexPaths({indexPath}, UITableViewRowAnimationFade);
    showResultRating();
}

void POPStarRateStep5ViewController::expandFullTitle(const NSIndexPath& indexPath) {
    dismissKeyboard();
    toggleFullTitle(indexPath);
}

// Each edit is written straight to the criterion, so sending needs no pass over the visible cells
// and text scrolled out of view isn't lost. A view not in the map is ignored.
void POPStarRateStep5ViewController::textViewDidChange(const std::shared_ptr<UITextView>& textView) {
    auto it = commentRows_.find(textView.get());
    if (it == commentRows_.end()) return;
    if (auto item = criterionAt(it->second)) item->setComment(textView->text());
}

void POPStarRateStep5ViewController::saveData() {
    double sum = 0;
    auto& groups = step5Groups();
    for (size_t index = 0; index < groups.size(); ++index) {
        // The free-text group is left out of the step's score, whatever its rows hold.
        if (index == StarRatingDocument::kFreeTextGroup) continue;
        // Scores are stored as text; strtod gives 0 for an empty or non-numeric one, so such a
        // criterion adds nothing.
        for (const auto& criterion : groups[index]->children()) sum += std::strtod(criterion->score().c_str(), nullptr);
    }
    // Truncation happens once, on the sum, and drops the fraction towards zero. Scores of 10.5 and
    // 20.5 give 31, where truncating each first would give 30.
    step5State()->setScoreStep(5, static_cast<int32_t>(std::trunc(sum)));
}

// Computes the total and also stores it in the shared state. It relies on step 5's score being up
// to date, so saveData() has to run before it.
double POPStarRateStep5ViewController::sumScore() {
    double total = StarRatingDocument::sumScore(*step5State());
    step5State()->setSumScrore(total);
    return total;
}

void POPStarRateStep5ViewController::showResultRating() {
    saveData();
    double total = sumScore();
    lb_totalScrore_->setText(totalText(total));
    // The old stars are removed first, or each refresh would stack new ones on top. The subviews
    // are copied because removeFromSuperview() changes the list.
    for (const auto& star : std::vector(starRateView_->subviews())) star->removeFromSuperview();
    int stars = starsForTotal(total);
    for (int i = 0; i < stars; ++i) {
        // Stars sit 22 points apart and are 24 wide, so neighbours overlap by 2. The fifth starts
        // at 88 and ends at 112, inside the view's 130.
        auto star = std::make_shared<UIImageView>(CGRectMake(22.0 * i, 0, 24, 24));
        star->setOutletName("ic_star");
        star->setBackgroundColor(UIColor::whiteColor());
        // The 24-point frame draws the picture 24 points high.
        star->setImage(UIImage::imageNamed("ic_star"));
        star->setContentMode(UIViewContentModeScaleAspectFit);
        starRateView_->addSubview(star);
    }
}

// ==== Submission ====================================================================================

void POPStarRateStep5ViewController::bt_Update_touchUpInside() {
    // The rating goes for the one this wizard opened, or not at all.
    if (!openRatingReadyToSend()) return;
    // The rating is one submission from this tap to its answered outcome: a
    // second tap meanwhile sends nothing.
    auto started = Submission::start(sharedAs<UIViewController>(), "star rating " + step5State()->code());
    if (!started) return;
    // Kept in the screen, not in a closure, because the upload and answer callbacks that follow
    // all report through this handle.
    submission_ = std::move(started);
    dismissKeyboard();
    auto weak = weakStep5();
    DispatchQueue::main()->asyncAfter(kStarUpdateDelay, [weak] {
        auto self = weak.lock();
        if (!self) return;
        // The token is handed over right before the run, so one that arrived after the screen
        // loaded is still picked up.
        self->uploadImageQueueStarPop_->setAccessToken(ShareValues::instance()->tokenUploadImageVaultrix());
        self->uploadImage();
    });
}

// Rebuilds the queue from the steps' lists of new photographs. Since photoStored() removes each
// one filed, a second attempt queues only the rest.
void POPStarRateStep5ViewController::initArrUrl() {
    auto state = step5State();
    UploadImageQueueBase::PhotoList unsent;
    for (int step = 1; step <= 4; ++step)
        for (const auto& photo : state->arrayImageUploadStep(step)) unsent.push_back(photo);
    uploadImageQueueStarPop_->setUploadQueue(std::move(unsent));
}

void POPStarRateStep5ViewController::uploadImage() {
    if (!SiUtils::checkNetworkAvailable()) {
        // Nothing went: the stop is the rating's outcome.
        submission_.showOutcome(kErrorTitle, kNoNetworkMessage, kOk, Submission::Told::ownText());
        return;
    }
    saveData();
    // The queue is shared by the whole process and may be busy with another run. Its contents must
    // not be replaced then, so this submission just ends.
    if (uploadImageQueueStarPop_->isUploading()) return submission_.end();
    initArrUrl();
    // The count is taken before the run starts, as the fixed base for the progress; the two flags
    // are cleared so an earlier attempt can't silence this one.
    photosTotal_ = uploadImageQueueStarPop_->uploadQueue().size();
    documentSent_ = false;
    photoFailureShown_ = false;
    // With no photographs there will be no completion callback to trigger the document, so it is
    // posted directly. This is also the path of a retry where only the document had failed. It
    // also keeps the division below from having a zero base.
    if (photosTotal_ == 0) {
        uploadAllInfo();
        return;
    }
    submission_.setOverlayText("Please wait...");
    submission_.setOverlayProgress(0);
    auto weak = weakStep5();
    uploadImageQueueStarPop_->startUpload(
        [weak](float) {
            if (auto self = weak.lock()) self->submission_.setOverlayProgress(0);
        },
        [weak](size_t remaining, const std::string& step, const std::string& fileKey, const std::string& label,
               int32_t section, int32_t row) {
            auto self = weak.lock();
            if (!self || fileKey.empty()) return;
            // The test guards the unsigned subtraction, which would wrap to a huge number if
            // remaining exceeded the total. With 4 photographs and 1 remaining, 3 are sent and the
            // bar shows 0.75.
            size_t sent = self->photosTotal_ > remaining ? self->photosTotal_ - remaining : 0;
            self->submission_.setOverlayProgress(static_cast<float>(sent) / static_cast<float>(self->photosTotal_));
            // Filing comes before the check for the last photograph, so the document built by
            // uploadAllInfo() includes this link too. The flag keeps a repeated last report from
            // posting the document twice.
            self->photoStored(step, fileKey, label, section, row);
            if (remaining == 0 && !self->documentSent_) {
                self->documentSent_ = true;
                self->uploadAllInfo();
            }
        },
        [weak](const NSError& error) {
            // The alert is interface work, so it moves to the main queue, and the screen is looked
            // up there because it may have closed in between.
            DispatchQueue::main()->async([weak, error] {
                auto self = weak.lock();
                if (!self) return;
                // A transport failure reports twice: the run's outcome is
                // shown once, by the first report.
                if (self->photoFailureShown_) return;
                self->photoFailureShown_ = true;
                self->submission_.showOutcome(
                    kErrorTitle, error.code == NSURLErrorNotConnectedToInternet ? kNoNetworkMessage : kUploadFailed, kOk,
                    Submission::Told::ownText());
            });
        });
}

void POPStarRateStep5ViewController::photoStored(const std::string& step, const std::string& fileKey,
                                                 const std::string& label, int32_t section, int32_t row) {
    // atoi gives 0 for text that isn't a number, so the range check rejects that too.
    int stepNumber = std::atoi(step.c_str());
    if (stepNumber < 1 || stepNumber > 5 || section < 0 || row < 0) return;
    auto state = step5State();
    auto& groups = state->resultArrDataStep(stepNumber);
    // The photograph filed leaves the step's list of new photographs.
    if (static_cast<size_t>(section) < groups.size()) {
        const auto& children = groups[static_cast<size_t>(section)]->children();
        if (static_cast<size_t>(row) < children.size()) {
            // The slot's photograph has to be read before replaceLinkUploadedImage() puts the link
            // there, since afterwards nothing would say which list entry to remove.
            auto taken = children[static_cast<size_t>(row)]->photoSlot().photo;
            auto& unsent = state->arrayImageUploadStep(stepNumber);
            if (taken) unsent.erase(std::remove(unsent.begin(), unsent.end(), taken), unsent.end());
        }
    }
    auto link = std::make_shared<LinkImageModel>();
    link->setLink(fileKey);
    link->setTitle(label);
    replaceLinkUploadedImage(groups, section, row, link);
}

// Swaps the slot's local photograph for its stored link. A position outside the groups or their
// children is ignored, so a result that no longer fits the data changes nothing.
void POPStarRateStep5ViewController::replaceLinkUploadedImage(StarGroupList& groups, int32_t section, int32_t row,
                                                              const std::shared_ptr<LinkImageModel>& link) {
    if (section < 0 || static_cast<size_t>(section) >= groups.size()) return;
    const auto& children = groups[static_cast<size_t>(section)]->children();
    if (row < 0 || static_cast<size_t>(row) >= children.size()) return;
    children[static_cast<size_t>(row)]->setPhotoSlot(StarPhotoSlot::stored(link));
}

std::string POPStarRateStep5ViewController::createJSON() { return StarRatingDocument::createJSON(*step5State()); }

nlohmann::ordered_json POPStarRateStep5ViewController::createStepDict(const StarGroupList& groups,
                                                                     const std::string& title) {
    return StarRatingDocument::createStepDict(groups, title);
}

// Posts the full document and sorts the answer by its text code. Only "0" clears the shared
// rating; in the other branches it stays, so the person can press update again.
void POPStarRateStep5ViewController::uploadAllInfo() {
    auto weak = weakStep5();
    step5State()->updateStarPopInfo(
        createJSON(),
        [weak](const std::optional<nlohmann::json>&, const std::string& code, const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            if (code == "0") {
                // The state is cleared before the dialog appears, while leaving the screen waits
                // for the dialog. Nothing run in between may count on the rating still being
                // there.
                step5State()->clearAllData();
                // Back to the list only once the person has read the answer.
                self->submission_.showAnswer(code, kAlertTitle, message, kOk, [weak] {
                    auto screen = weak.lock();
                    if (!screen) return;
                    if (auto navigation = screen->navigationController()) navigation->popToRootViewControllerAnimated(true);
                });
            } else if (code == "3") {
                self->submission_.showSignInOffer(kAlertTitle, StarPopRateProxy::kLostSession,
                                                  Submission::Handle::SignInButton::first);
            } else {
                self->submission_.showAnswer(code, kAlertTitle, message, kOk);
            }
        },
        [weak](const NSError& error) {
            auto self = weak.lock();
            if (!self) return;
            showSendFailure(self->submission_, error);
        });
}
