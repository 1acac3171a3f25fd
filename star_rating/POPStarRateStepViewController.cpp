/*
 * Drives one rating step from start to finish: it lists the step's criteria, records pass or fail,
 * attaches stamped photographs and hands the result to the next step. The traits chosen by the
 * step number select titles, groups and the few behaviours that differ. Criteria live in the
 * shared rating state, so cells are rebuilt from it after each change instead of holding data
 * themselves. A photograph travels from the photo tap, which remembers the row, through the
 * camera, the stamping and the album, and then back to that remembered row. Next checks the whole
 * step before it writes photographs and score to the state.
 */
#include "star_rating/POPStarRateStepViewController.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "foundation/controls/PhotoViewers.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/photos/CusUIImage.h"
#include "foundation/photos/ImageDownloader.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/AppLog.h"
#include "platform/core/Dispatch.h"
#include "platform/graphics/UIImage.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/ScreenFactory.h"
#include "star_rating/StarPopRateProxy.h"
#include "star_rating/StarRateCells.h"
#include "star_rating/StarRatingDocument.h"

namespace {

// The stamp position is measured inside the 1024 × 1024 picture used by steps 2 to 4, so the three
// values belong together: a smaller picture would push the text at (630, 900) towards or past its
// edge.
constexpr CGFloat kStarStampSize = 1024;
constexpr CGFloat kStarStampX = 630;
constexpr CGFloat kStarStampY = 900;

std::shared_ptr<StarPopRateProxy> starState() { return ShareData::instance()->starPopRateProxy(); }

// A reused cell acts for the row it shows now: its view's earlier tap is
// replaced.
void replaceStarTap(const std::shared_ptr<UIView>& view, std::function<void()> action) {
    // Labels and image views ignore touches by default in UIKit, so without this the tap would
    // never arrive.
    view->setUserInteractionEnabled(true);
    // This is a copy of the list, so removing recognizers from the view does not disturb the loop
    // that walks it.
    auto earlier = view->gestureRecognizers();
    for (const auto& recognizer : earlier) view->removeGestureRecognizer(recognizer);
    view->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(std::move(action)));
}

}  // namespace

// A step outside 1 to 4 falls back to the first entry: step 3 reads index 2, while 0 or 7 reads
// index 0. The table is static, so the returned reference stays valid for the life of the program,
// which the screen's traits_ member relies on.
const StarStepTraits& StarStepTraits::of(int step) {
    static const StarStepTraits traits[] = {
        {1, "POPStarRateStep1ViewController", StarRatingDocument::kStep1Title, "POPStarRateStep2ViewController", 0},
        {2, "POPStarRateStep2ViewController", StarRatingDocument::kStep2Title, "POPStarRateStep3ViewController", 0},
        {3, "POPStarRateStep3ViewController", StarRatingDocument::kStep3Title, "POPStarRateStep4ViewController", 35},
        {4, "POPStarRateStep4ViewController", StarRatingDocument::kStep4Title, "POPStarRateStep5ViewController", 0},
    };
    return traits[step >= 1 && step <= 4 ? step - 1 : 0];
}

// The base receives the nib name from a fresh lookup because traits_ is not yet bound while the
// base is being constructed.
POPStarRateStepViewController::POPStarRateStepViewController(int step)
    : StarCriteriaStepViewController(StarStepTraits::of(step).nibName), traits_(StarStepTraits::of(step)) {}

// Returns a reference into the shared rating state, not a copy. Changes to criteria made here are
// therefore still present when the step is left and opened again.
StarGroupList& POPStarRateStepViewController::groups() { return starState()->resultArrDataStep(traits_.step); }

// ==== Life cycle ====================================================================

void POPStarRateStepViewController::loadView() {
    CGRect bounds = UIScreen::mainScreen().bounds();
    auto root = std::make_shared<UIView>(bounds);
    root->setBackgroundColor(UIColor::whiteColor());
    // The table leaves the top 64 points free and takes the rest: a screen 568 points high gives a
    // table of 504.
    tb_outsidePOP_ = std::make_shared<UITableView>(CGRectMake(0, 64, bounds.size.width, bounds.size.height - 64));
    tb_outsidePOP_->setOutletName("tb_outsidePOP");
    root->addSubview(tb_outsidePOP_);
    setView(root);
    serveTable();
}

// The base method is named explicitly, so it runs directly and an override in the class between
// would be passed over.
void POPStarRateStepViewController::viewDidLoad() {
    BasePOPStarRateViewController::viewDidLoad();
    claimOpenRating();
    setupMenuBarButtonItems();
    // The nib has to be registered before the first row is built, since dequeuing with an index
    // path requires a known identifier.
    tb_outsidePOP_->registerNib(AttributeRateCell::kNibName, AttributeRateCell::kNibName);
    startLocation(std::static_pointer_cast<CLLocationManagerDelegate>(weakStep().lock()));
}

void POPStarRateStepViewController::viewDidAppear(bool) {
    // Next was disabled by the press that pushed the following step; coming back to this screen
    // makes it usable again.
    if (nextButton_) nextButton_->setEnabled(true);
    if (traits_.step == 1)
        if (auto navigation = navigationController()) navigation->navigationBar()->setTranslucent(true);
    tb_outsidePOP_->reloadData();
}

void POPStarRateStepViewController::setupMenuBarButtonItems() {
    setTitle(traits_.title);
    navigationItem()->setTitle(traits_.title);
    // The standard navigation title has a single line, so step 4 puts its title in a label that
    // may wrap onto two.
    if (traits_.step == 4) {
        auto label = std::make_shared<UILabel>(CGRectMake(0, 0, 480, 44));
        label->setBackgroundColor(UIColor::clearColor());
        label->setNumberOfLines(2);
        label->setFont(UIFont::boldSystemFontOfSize(17));
        label->setTextAlignment(NSTextAlignmentCenter);
        label->setText(traits_.title);
        navigationItem()->setTitleView(label);
    }
    // The bar buttons are held by this screen's own navigation item. A strong capture in their
    // actions would form a cycle and keep the screen alive after it is popped.
    auto weak = weakStep();
    navigationItem()->setLeftBarButtonItem(starBarButton("ic_prev", "Quay lại", [weak] {
        if (auto self = weak.lock()) self->backButtonPressed();
    }));
    nextButton_ = starBarButton("ic_next", "Tiếp", [weak] {
        if (auto self = weak.lock()) self->rightSideMenuButtonPressed();
    });
    navigationItem()->setRightBarButtonItem(nextButton_);
}

void POPStarRateStepViewController::backButtonPressed() {
    auto navigation = navigationController();
    if (!navigation) return;
    // Steps 2 to 4 go back without asking, as their criteria remain in the shared state. Leaving
    // step 1 leaves the rating itself, so that case asks first.
    if (traits_.step != 1) {
        navigation->popViewControllerAnimated(true);
        return;
    }
    if (nextButton_) nextButton_->setEnabled(true);
    auto weak = weakStep();
    VeveHelper::showAlertVCtrlYesNo(
        sharedAs<UIViewController>(), kAlertTitle, kLeaveMessage, "Đồng ý",
        [weak] {
            auto self = weak.lock();
            if (!self) return;
            if (auto shown = self->navigationController()) shown->popViewControllerAnimated(true);
        },
        std::string("Huỷ"));
}

// The button is disabled before saving so that a quick second press cannot push the next step
// twice. It is enabled again when saveData refuses the step or when the screen reappears.
void POPStarRateStepViewController::rightSideMenuButtonPressed() {
    if (nextButton_ && !nextButton_->isEnabled()) return;
    if (nextButton_) nextButton_->setEnabled(false);
    saveData();
}

// ==== Table ===========================================================================

NSInteger POPStarRateStepViewController::numberOfSectionsInTableView(const std::shared_ptr<UITableView>& tableView) {
    // Step 4 shows at most one section, however many groups it holds, and titleForHeaderInSection
    // gives it no header.
    if (traits_.step == 4) return groups().empty() ? 0 : 1;
    return StarCriteriaStepViewController::numberOfSectionsInTableView(tableView);
}

std::optional<std::string> POPStarRateStepViewController::titleForHeaderInSection(
    const std::shared_ptr<UITableView>& tableView, NSInteger section) {
    if (traits_.step == 4) return std::nullopt;
    return StarCriteriaStepViewController::titleForHeaderInSection(tableView, section);
}

// The limit itself still counts as one line: on step 3, with a fixed limit of 35, a title of 35
// characters is short and one of 36 is long. The other steps have a limit of 0 and compare with
// getNumChar() instead.
bool POPStarRateStepViewController::isLongTitle(const std::string& title) const {
    size_t length = titleLength(title);
    if (traits_.fixedLineLength > 0) return length > traits_.fixedLineLength;
    return static_cast<int>(length) > getNumChar();
}

// The row flag marks a row with a photo area, the full flag a title shown whole. For a title of
// three lines, a row without photo area is 21 * 3 + 10 = 73 when full, otherwise 44. With photo
// area it is 21 * 3 + 80 = 143 when full and long, otherwise 100. A row past the end of the group
// gets 44.
CGFloat POPStarRateStepViewController::rowHeight(const ParentAttributeRateModel& group, size_t row) const {
    if (row >= group.children().size()) return 44;
    const auto& title = group.children()[row]->title();
    auto lines = static_cast<CGFloat>(getNumRowOfTitle(title));
    bool full = group.fullTitleFlag(row);
    if (!group.rowFlag(row)) return full ? 21 * lines + 10 : 44;
    return full && isLongTitle(title) ? 21 * lines + 80 : 100;
}

CGFloat POPStarRateStepViewController::heightForRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                                               const NSIndexPath& indexPath) {
    auto group = StarGroupTable::group(groups(), indexPath.section);
    return group ? rowHeight(*group, static_cast<size_t>(indexPath.row)) : 44;
}

// Every visible part is set again for the current criterion because the cell may have shown
// another row before. The status decides whether the photo area appears, and the slot decides what
// it contains.
std::shared_ptr<UITableViewCell> POPStarRateStepViewController::cellForRowAtIndexPath(
    const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<AttributeRateCell>(
        tableView->dequeueReusableCellWithIdentifier(AttributeRateCell::kNibName, indexPath));
    auto criterion = criterionAt(indexPath);
    if (!cell || !criterion) return cell;
    auto& group = *groups()[static_cast<size_t>(indexPath.section)];
    size_t row = static_cast<size_t>(indexPath.row);
    bool rating = !isPopRated();
    disableSwitchWhenPopRated(cell->switch_status());
    cell->lb_title()->setText(criterion->title());
    // Cleared first, since a stored photograph arrives later through a callback and the previous
    // row's picture would stay visible until then.
    cell->imageRate()->setImage(nullptr);
    if (criterion->status() == "1") {
        cell->switch_status()->setOn(true, true);
        cell->viewContainImageRate()->setHidden(true);
        cell->imageCamera()->setHidden(false);
        cell->bt_delete()->setHidden(true);
    } else {
        // rowHeight reads this flag, so a failing criterion gets the taller row that has space for
        // the photo area.
        group.setRowFlag(row, true);
        cell->switch_status()->setOn(false, true);
        cell->viewContainImageRate()->setHidden(false);
        auto slot = criterion->photoSlot();
        // The order matters. A null slot, or a placeholder while rating, offers the camera; a
        // placeholder in a finished rating shows the error picture; a photograph taken in this
        // session is shown from memory; what remains is a stored photograph that must be fetched.
        if (slot.isNull() || (slot.isPlaceholder() && rating)) {
            cell->bt_delete()->setHidden(true);
            cell->imageCamera()->setHidden(false);
        } else if (slot.isPlaceholder()) {
            cell->imageRate()->setImage(VeveHelper::imgError(65));
            cell->imageCamera()->setHidden(true);
            cell->bt_delete()->setHidden(true);
        } else if (slot.isTaken()) {
            cell->imageRate()->setImage(slot.photo->image());
            cell->bt_delete()->setHidden(false);
            cell->imageCamera()->setHidden(true);
        } else {
            cell->bt_delete()->setHidden(false);
            cell->imageCamera()->setHidden(true);
            showStoredPhoto(cell, slot, indexPath);
        }
    }
    auto weak = weakStep();
    auto button = cell->bt_delete();
    button->setIndex(indexPath);
    // Without this a reused button would keep the actions of its earlier rows, and one press would
    // run them all.
    button->removeAllTargets();
    // The button holds its own action, so the action refers back to it weakly to avoid a cycle.
    std::weak_ptr<CustomButton> weakButton = button;
    button->addTarget(
        [weak, weakButton] {
            auto self = weak.lock();
            auto pressed = weakButton.lock();
            if (self && pressed) self->deleteImage(pressed);
        },
        UIControlEventTouchUpInside);
    replaceStarTap(cell->imageRate(), [weak, indexPath] {
        if (auto self = weak.lock()) self->showCamera(indexPath);
    });
    replaceStarTap(cell->lb_title(), [weak, indexPath] {
        if (auto self = weak.lock()) self->expandFullTitle(indexPath);
    });
    watchSwitch(cell->switch_status(), indexPath, criterion);
    // Uses the same two conditions as the tallest case in rowHeight, so the title's layout and the
    // height of a row with photo area agree.
    bool expanded = group.fullTitleFlag(row) && isLongTitle(criterion->title());
    fitTitle(*cell, expanded, getNumRowOfTitle(criterion->title()));
    // Runs after the slot cases above, which may have made the delete button visible, so that its
    // state for a finished rating has the last word.
    hiddenButtonDeleteImageWhenPopRated(cell->bt_delete());
    return cell;
}

void POPStarRateStepViewController::showStoredPhoto(const std::shared_ptr<AttributeRateCell>&,
                                                    const StarPhotoSlot& slot, const NSIndexPath& indexPath) {
    // The answer can come after the screen has closed, so the callback holds it weakly. It does
    // hold the link strongly, because the download address is read from it only once the lookup
    // has succeeded.
    auto weak = weakStep();
    auto link = slot.link;
    getFileByKey(link, [weak, link, indexPath](bool resolved) {
        auto self = weak.lock();
        if (!self) return;
        // The cell is looked up again by row instead of being captured: by now the earlier cell
        // may show a different row. A null result means the row is off screen, and there is
        // nothing to fill.
        auto shown = std::dynamic_pointer_cast<AttributeRateCell>(self->tb_outsidePOP_->cellForRowAtIndexPath(indexPath));
        if (!shown) return;
        if (resolved) {
            // The stored address has no scheme, so it is added here. Only step 1 passes an error
            // picture to the downloader.
            ImageDownloader::setImageWithURL(shown->imageRate(), "http://" + link->link_download(),
                                             self->traits_.step == 1 ? UIImage::imageNamed("error") : nullptr);
            return;
        }
        shown->imageRate()->setImage(VeveHelper::imgError(65));
        shown->imageCamera()->setHidden(true);
    });
}

void POPStarRateStepViewController::reloadRow(const NSIndexPath& indexPath) {
    tb_outsidePOP_->reloadRowsAtIndexPaths({indexPath}, UITableViewRowAnimationFade);
}

// ==== Row actions =========================================================================

void POPStarRateStepViewController::switch_status_valueChanged(const std::shared_ptr<CusSwitch>& sender) {
    // switchCriterion fills in this path along with finding the criterion; (0, 0) is just a
    // starting value and is not used when no criterion is found.
    NSIndexPath indexPath{0, 0};
    auto criterion = switchCriterion(*sender, indexPath);
    if (!criterion) return;
    // A passing criterion needs no photograph: its slot becomes the placeholder.
    if (sender->isOn()) {
        // This replaces a photograph already in the slot. If the switch is later turned off again,
        // the placeholder stays and counts as missing, so saveData asks for a new photograph in
        // rating mode.
        auto placeholder = std::make_shared<LinkImageModel>();
        placeholder->setTitle(ChildrenAttributeRateModel::kPlaceholderLabel);
        criterion->setPhotoSlot(StarPhotoSlot::stored(placeholder));
    }
    reloadRow(indexPath);
}

void POPStarRateStepViewController::expandFullTitle(const NSIndexPath& indexPath) {
    toggleFullTitle(indexPath);
}

// Null slots are handled first, then photographs in memory, then stored ones with a download
// address. A slot with none of these, such as the placeholder, opens the camera while rating and
// shows the error picture otherwise. A null slot in a finished rating does nothing.
void POPStarRateStepViewController::showCamera(const NSIndexPath& indexPath) {
    auto criterion = criterionAt(indexPath);
    if (!criterion) return;
    // The camera callbacks carry no row, so the row is remembered here for getAssetsFromLibrary
    // and attachPhoto, which run after the picture is saved.
    currentImageIndex_ = indexPath;
    bool rating = !isPopRated();
    auto slot = criterion->photoSlot();
    if (slot.isNull()) {
        if (rating) openCamera();
        return;
    }
    if (slot.isTaken()) {
        showFullScreen(slot.photo->image());
        return;
    }
    if (slot.isStored() && !slot.link->link_download().empty()) {
        // The row's photo view has loaded the download (or shows the
        // placeholder while it loads).
        auto cell = std::dynamic_pointer_cast<AttributeRateCell>(tb_outsidePOP_->cellForRowAtIndexPath(indexPath));
        // A row that is off screen has no cell, in which case the viewer is opened with a null
        // image.
        showFullScreen(cell ? cell->imageRate()->image() : nullptr);
        return;
    }
    if (rating) {
        openCamera();
        return;
    }
    showFullScreen(VeveHelper::imgError(467));
}

void POPStarRateStepViewController::showFullScreen(const std::shared_ptr<UIImage>& image) {
    auto viewer = ShowImageViewController::initWithNibName("ShowImageViewController", nullptr, image);
    // The viewer stores this handler, so a strong pointer to itself inside it would keep it alive
    // after dismissal.
    std::weak_ptr<UIViewController> weakViewer = viewer;
    viewer->setDismissHandler([weakViewer] {
        if (auto shown = weakViewer.lock()) PopupPresenter::dismiss(shown, 0);
    });
    PopupPresenter::present(sharedAs<UIViewController>(), viewer, 0);
}

// The button's index was set when its row was built. The slot becomes null, not the placeholder,
// and in rating mode a failing criterion then needs a new photograph before Next goes on.
void POPStarRateStepViewController::deleteImage(const std::shared_ptr<CustomButton>& sender) {
    auto indexPath = sender->index();
    auto criterion = criterionAt(indexPath);
    if (!criterion) return;
    criterion->setPhotoSlot(StarPhotoSlot::null());
    reloadRow(indexPath);
}

// ==== Camera ==================================================================================

void POPStarRateStepViewController::openCamera() {
    checkPermitionLocation();
    VeveHelper::showImagePickerCamera(sharedAs<UIViewController>(),
                                      std::static_pointer_cast<UIImagePickerControllerDelegate>(weakStep().lock()),
                                      true);
}

// Without a manager or a position fix both values stay zero, giving "(0.000000, 0.000000)". A fix
// at 10.5 and 106.25 gives "(10.500000, 106.250000)".
std::string POPStarRateStepViewController::deviceLocation() const {
    double latitude = 0, longitude = 0;
    if (locationManager_) {
        if (auto fix = locationManager_->location()) {
            latitude = fix->coordinate().latitude;
            longitude = fix->coordinate().longitude;
        }
    }
    char text[64];
    std::snprintf(text, sizeof text, "(%f, %f)", latitude, longitude);
    return text;
}

// Stamps the picture and writes it to the album; the row is not touched yet. Both branches end in
// the same saved callback, which continues in didFinishSavingWithError and attaches the photograph
// from there.
void POPStarRateStepViewController::imagePickerController(const std::shared_ptr<UIImagePickerController>& picker,
                                                          const UIImagePickerMediaInfo& info) {
    // Without location permission the picture is dropped: the alert appears over the camera, and
    // its OK closes the camera with the slot unchanged.
    if (!IsPermitionLocation()) {
        auto alert = UIAlertController::alertControllerWithTitle(kErrorTitle, kNoLocationPhotoMessage,
                                                                 UIAlertControllerStyleAlert);
        std::weak_ptr<UIImagePickerController> weakPicker = picker;
        alert->addAction(UIAlertAction::actionWithTitle("OK", UIAlertActionStyleDefault, [weakPicker](const auto&) {
            if (auto camera = weakPicker.lock()) camera->dismissViewControllerAnimated(true);
        }));
        picker->presentViewController(alert, true);
        return;
    }
    if (picker->sourceType() != UIImagePickerControllerSourceTypeCamera) return;
    auto weak = weakStep();
    // The code is read now, so the stamp carries the code of the rating that is open when the
    // picture is taken.
    std::string code = starState()->code();
    auto saved = [weak](const std::optional<NSError>& error, const std::string& localIdentifier) {
        if (auto self = weak.lock()) self->didFinishSavingWithError(error, localIdentifier);
    };
    if (traits_.step == 1) {
        auto stamped = VeveHelper::resizedImageWithText(code, deviceLocation(), info);
        PHPhotoLibrary::sharedPhotoLibrary().performChanges(
            [] {}, [picker, stamped, saved](bool success, const std::optional<NSError>& error) {
                if (!success) AppLog::log("write error : " + (error ? error->localizedDescription() : std::string()));
                // The photo library may run this handler off the main thread, while views may only
                // be changed on it. Capturing the picker strongly keeps it alive until it has been
                // dismissed.
                DispatchQueue::main()->async([picker] { picker->dismissViewControllerAnimated(true); });
                UIImageWriteToSavedPhotosAlbum(stamped, saved);
            });
        return;
    }
    // The picture is scaled before stamping, because the stamp's position is given in the scaled
    // picture's coordinates.
    auto full = CusUIImage::imageWithImage(info.originalImage, CGSizeMake(kStarStampSize, kStarStampSize));
    // When the picture has no metadata or no capture time this is empty, and the stamp keeps a
    // blank middle line between the code and the position.
    std::string taken = info.mediaMetadata ? info.mediaMetadata->dateTimeOriginal().value_or("") : "";
    auto stamped = CusUIImage::drawFront(full, code + "\n" + taken + "\n" + deviceLocation(),
                                         CGPointMake(kStarStampX, kStarStampY));
    picker->dismissViewControllerAnimated(true);
    UIImageWriteToSavedPhotosAlbum(stamped, saved);
}

void POPStarRateStepViewController::imagePickerControllerDidCancel(
    const std::shared_ptr<UIImagePickerController>& picker) {
    picker->dismissViewControllerAnimated(true);
}

// A failed save is logged and ends the chain, so the row keeps the slot it had before the camera
// opened.
void POPStarRateStepViewController::didFinishSavingWithError(const std::optional<NSError>& error,
                                                             const std::string& localIdentifier) {
    if (error) {
        AppLog::log("ERROR SAVING:" + error->localizedDescription());
        return;
    }
    displayImages(localIdentifier);
}

void POPStarRateStepViewController::displayImages(const std::string& localIdentifier) {
    getAssetsFromLibrary(localIdentifier);
}

void POPStarRateStepViewController::getAssetsFromLibrary(const std::string& localIdentifier) {
    // Identifies the photograph's place by step, group and row, counted from zero for the last
    // two: the fourth row of the first group on step 2 gives "2_0_3".
    char data[96];
    std::snprintf(data, sizeof data, "%d_%ld_%ld", traits_.step, static_cast<long>(currentImageIndex_.section),
                  static_cast<long>(currentImageIndex_.row));
    auto weak = weakStep();
    VeveHelper::showImageChosen(
        data, kToolName, std::string(ChildrenAttributeRateModel::kPlaceholderLabel),
        [weak](const std::shared_ptr<PhotoUpload>& photo) {
            if (auto self = weak.lock()) self->attachPhoto(photo);
        },
        localIdentifier);
}

// Last stop of the camera path. Once the slot holds the photograph, the reloaded row displays it
// and saveData collects it. Nothing changes if the remembered row has no criterion or the
// photograph could not be read back.
void POPStarRateStepViewController::attachPhoto(const std::shared_ptr<PhotoUpload>& photo) {
    auto criterion = criterionAt(currentImageIndex_);
    if (!criterion || !photo) return;
    criterion->setPhotoSlot(StarPhotoSlot::taken(photo));
    reloadRow(currentImageIndex_);
}

// ==== Next ========================================================================================

void POPStarRateStepViewController::saveData() {
    double sum = 0;
    std::vector<std::shared_ptr<PhotoUpload>> taken;
    bool rating = !isPopRated();
    for (const auto& group : groups()) {
        for (const auto& criterion : group->children()) {
            // Text that does not start with a number counts as 0. The score is added for passing
            // and failing criteria alike.
            double value = std::strtod(criterion->score().c_str(), nullptr);
            if (criterion->status() == "0") {
                auto slot = criterion->photoSlot();
                // The first failing criterion without a photograph stops the check, so the user
                // sees one alert even if several are missing. Next is enabled again because the
                // press disabled it.
                if (rating && (slot.isNull() || slot.isPlaceholder())) {
                    showAlertBox(kAlertTitle, kPhotoMessage);
                    if (nextButton_) nextButton_->setEnabled(true);
                    return;
                }
                // A stored photograph satisfies the check above but is not collected; the list
                // holds just those taken on this device.
                if (slot.isTaken()) taken.push_back(slot.photo);
            }
            sum += value;
        }
    }
    auto state = starState();
    // The whole list is replaced, not extended, so pressing Next again after coming back does not
    // add the same photographs twice.
    state->arrayImageUploadStep(traits_.step) = std::move(taken);
    // The cut is made once, on the total: scores of 1.5 and 2.25 sum to 3.75 and are saved as 3,
    // whereas cutting each one first would also lose halves that add up to a whole point.
    state->setScoreStep(traits_.step, static_cast<int32_t>(std::trunc(sum)));
    // The next screen is kept after its first creation, so going back and pressing Next again
    // shows the same instance.
    if (!nextStep_) nextStep_ = ScreenFactory::loadNib(traits_.nextNib);
    auto navigation = navigationController();
    if (nextStep_ && navigation) navigation->pushViewController(nextStep_, true);
}
