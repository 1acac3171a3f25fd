/*
 * Runs a two-slot photo page whose state is kept in parallel vectors: pictures to draw, new photos
 * waiting for a save, and titles, all indexed by slot. On appearing it fetches a token and, for an
 * update whose loading flag is set, downloads the stored pictures. A tap on an empty slot leads
 * through the camera, the stamping and the photo library to placePhoto and displayImages.
 * Additions and deletions also update the shared agency record in ShareData and then notify the
 * delegate. The action type and the open agency must be set before the view loads, because
 * viewDidLoad reads both.
 */
#include "agencies/ImageAgencySubDetailViewController.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "agencies/ObjectProxyAgency.h"
#include "foundation/controls/ImageCollectionViewCell.h"
#include "foundation/controls/PhotoViewers.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/AppLog.h"
#include "platform/core/Foundation.h"
#include "platform/graphics/UIImage.h"
#include "platform/location/Location.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/PopupPresenter.h"

namespace {
constexpr const char* kAgencyToolName = "Agency";

// The picture of a stored photo that could not be had: the application's
// "error" image, or a grey square where the asset is missing.
std::shared_ptr<UIImage> failedPhotoImage() {
    if (auto image = UIImage::imageNamed("error")) return image;
    ImageRenderer renderer(CGSizeMake(16, 16), true);
    renderer.fillRect(CGRectMake(0, 0, 16, 16), UIColor::grayColor());
    return renderer.image();
}
}  // namespace

ImageAgencySubDetailViewController::ImageAgencySubDetailViewController() : BaseAgencyViewController() {}

// Slots count from 0 and labels from 1, so slot 1 gives "image2"; a slot past the second gives an
// empty label. viewDidLoad and photoStored compare against these same strings, so they must change
// together.
std::string ImageAgencySubDetailViewController::labelImageWithSelectedIndex(size_t slot) {
    if (slot == 0) return "image1";
    if (slot == 1) return "image2";
    return "";
}

void ImageAgencySubDetailViewController::loadView() {
    CGRect bounds = UIScreen::mainScreen().bounds();
    CGFloat width = bounds.size.width;
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, width, bounds.size.height));
    root->setBackgroundColor(UIColor::whiteColor());
    auto layout = std::make_shared<UICollectionViewFlowLayout>();
    imageCollectionView_ = std::make_shared<UICollectionView>(CGRectMake(0, 0, width, 320), layout);
    imageCollectionView_->setOutletName("imageCollectionView");
    root->addSubview(imageCollectionView_);
    // The page owns the buttons and the buttons own their handlers, so a shared pointer captured
    // here would keep the page alive for good.
    auto weak = weakAs<ImageAgencySubDetailViewController>();
    auto button = [&](const std::string& outlet, const std::string& title, CGRect frame, void (*act)(ImageAgencySubDetailViewController&)) {
        auto b = UIButton::buttonWithType(UIButtonTypeCustom);
        b->setFrame(frame);
        b->setOutletName(outlet);
        b->setTitle(title);
        b->addTarget(
            [weak, act] {
                if (auto self = weak.lock()) act(*self);
            },
            UIControlEventTouchUpInside);
        root->addSubview(b);
        return b;
    };
    // The two buttons share the width with margins and a gap of 20: at a width of 375 each is
    // 157.5 wide, the first spanning 20 to 177.5 and the second 197.5 to 355.
    cancleButton_ = button("cancleButton", "Huỷ", CGRectMake(20, 340, width / 2 - 30, 40),
                           [](ImageAgencySubDetailViewController& page) {
                               if (auto d = page.delegate_.lock()) d->CancleButton();
                           });
    conformButton_ = button("conformButton", "Lưu", CGRectMake(width / 2 + 10, 340, width / 2 - 30, 40),
                            [](ImageAgencySubDetailViewController& page) {
                                if (auto d = page.delegate_.lock()) d->conformAction();
                            });
    setView(root);
}

void ImageAgencySubDetailViewController::viewDidLoad() {
    BaseAgencyViewController::viewDidLoad();
    auto agency = ShareData::instance()->detailAgencyModel();
    // Starts from "no photo"; getData, displayImages and deleteImage adjust this flag later as the
    // slots change.
    agency->setIsCheckImage(false);
    auto self = sharedAs<ImageAgencySubDetailViewController>();
    imageCollectionView_->setDataSource(self);
    imageCollectionView_->setDelegate(self);
    imageCollectionView_->setBounces(false);
    imageCollectionView_->registerNib(ImageCollectionViewCell::kNibName, kCellIdentifier);
    locationManager_ = std::make_shared<CLLocationManager>();
    locationManager_->setDistanceFilter(kCLDistanceFilterNone);
    locationManager_->setDesiredAccuracy(kCLLocationAccuracyHundredMeters);
    // Updates start as soon as the page loads, so that a position is likely to be known by the
    // time a photo is stamped in positionText.
    locationManager_->startUpdatingLocation();
    if (actionType_ == "insert") {
        conformButton_->formatBorderButton();
        // Nothing in this class enables the button again. The delegate hears of changes through
        // tellChange and can reach the button through conformButton().
        conformButton_->setEnabled(false);
        conformButton_->setBackgroundColor(UIColor(0, 119 / 255.0, 248 / 255.0, 0.52));
        cancleButton_->layer()->setBorderWidth(1);
        cancleButton_->layer()->setBorderColor(UIColor(132 / 255.0, 146 / 255.0, 166 / 255.0, 1));
        cancleButton_->setClipsToBounds(true);
        cancleButton_->layer()->setCornerRadius(6);
    } else {
        conformButton_->setHidden(true);
        cancleButton_->setHidden(true);
    }
    // Both vectors get their full length at once, with null for an empty slot. The collection
    // counts its cells from arrImages_, so two empty cells appear before any photo exists, and
    // later code can index by slot.
    arrImages_.assign(kSlotCount, nullptr);
    arrUpload_.assign(kSlotCount, nullptr);
    arrTitle_ = {"Hình 1", "Hình 2"};
    // Notes which slots the stored photos occupy, as text: an agency holding just "image2" gives
    // {"1"}.
    arrIndex_.clear();
    for (const auto& stored : agency->images()) {
        if (!stored) continue;
        if (stored->imgLabel() == "image1") arrIndex_.push_back("0");
        if (stored->imgLabel() == "image2") arrIndex_.push_back("1");
    }
}

void ImageAgencySubDetailViewController::viewWillAppear(bool animated) {
    BaseAgencyViewController::viewWillAppear(animated);
    // Runs at each appearance, for instance on return from the camera; the loading flag tested in
    // loadData keeps that from downloading the stored photos again.
    loadData();
}

void ImageAgencySubDetailViewController::loadData() {
    auto weak = weakAs<ImageAgencySubDetailViewController>();
    getTokenCompletion([weak](const std::optional<std::string>& token) {
        auto self = weak.lock();
        if (!self) return;
        if (!token) {
            self->showMessage("Lỗi Lấy Token Image");
            return;
        }
        self->token_ = *token;
        auto& defaults = NSUserDefaults::standardUserDefaults();
        // The flag makes the restore a one-time step: getData clears it, so photos taken or
        // deleted since then are not overwritten by the stored ones at the next appearance.
        if (self->actionType_ == "update" && defaults.boolForKey(AgencyKeys::kLoadingAgency)) self->getData();
    });
}

void ImageAgencySubDetailViewController::getData() {
    auto agency = ShareData::instance()->detailAgencyModel();
    arrUpload_.clear();
    auto images = agency->images();
    // The counter is shared by all the callbacks, and the total is fixed before the first request.
    // With one empty entry and one real one, the empty entry counts 1 at once and the download
    // counts 2, which stops the indicator and redraws.
    auto finished = std::make_shared<size_t>(0);
    size_t total = images.size();
    auto weak = weakAs<ImageAgencySubDetailViewController>();
    auto countOne = [weak, finished, total] {
        auto self = weak.lock();
        if (!self) return;
        if (++*finished == total) {
            self->stopLoading();
            self->imageCollectionView_->reloadData();
        }
    };
    for (size_t i = 0; i < images.size(); ++i) {
        auto stored = images[i];
        agency->setIsCheckImage(true);
        // Comes before the test for an empty entry, because countOne may be the last to finish in
        // this very pass and has to stop an indicator that is already showing.
        showLoading();
        if (!stored || stored->imgLink().empty()) {
            countOne();
            continue;
        }
        getImageWithId(stored->imgLink(), [weak, stored, i, countOne](const std::shared_ptr<UIImage>& image) {
            auto self = weak.lock();
            if (!self) return;
            stored->setImage(image ? image : failedPhotoImage());
            // The position in the agency's list decides the slot. The bound matters because the
            // list may be longer than the page: a third picture is kept in its record but has no
            // cell.
            if (i < kSlotCount) self->arrImages_[i] = stored->image();
            countOne();
        });
    }
    auto& defaults = NSUserDefaults::standardUserDefaults();
    // Cleared once the requests are started, not when they finish, so a second appearance during
    // the download does not start another round.
    defaults.setBool(AgencyKeys::kLoadingAgency, false);
    defaults.synchronize();
    arrUpload_.assign(kSlotCount, nullptr);
}

// Requests a token for each picture and then downloads with it. Failure of either request, or an
// empty body, reaches the completion as null; getData relies on that, since an unanswered picture
// would leave its count short of the total.
void ImageAgencySubDetailViewController::getImageWithId(const std::string& fileId,
                                                        std::function<void(const std::shared_ptr<UIImage>&)> completion) {
    auto weak = weakAs<ImageAgencySubDetailViewController>();
    auto proxy = ObjectProxyAgency::shared();
    proxy->requestTokenAgency(
        [weak, proxy, fileId, completion](const std::string& token, const std::string&, const std::string&) {
            // The token may arrive wrapped in quotation marks, which must not be sent on: "abc"
            // with its quotes becomes plain abc.
            std::string bare;
            for (char c : token)
                if (c != '"') bare += c;
            if (auto self = weak.lock()) self->token_ = bare;
            proxy->getImageWithId(
                fileId, bare,
                [completion](const std::vector<uint8_t>& data) {
                    if (completion) completion(data.empty() ? nullptr : UIImage::imageWithData(data));
                },
                [completion](const NSError&) {
                    if (completion) completion(nullptr);
                });
        },
        [completion](const NSError&) {
            if (completion) completion(nullptr);
        });
}

std::shared_ptr<UICollectionViewCell> ImageAgencySubDetailViewController::cellForItemAtIndexPath(
    const std::shared_ptr<UICollectionView>& collectionView, const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<ImageCollectionViewCell>(
        collectionView->dequeueReusableCellWithReuseIdentifier(kCellIdentifier, indexPath));
    if (!cell) return nullptr;
    size_t slot = static_cast<size_t>(indexPath.item());
    auto image = slot < arrImages_.size() ? arrImages_[slot] : nullptr;
    cell->imageView()->setImage(image);
    // Cells are reused, so the picture, the delete button and the add sign are all set both ways
    // here; a cell would otherwise keep the look of the slot it showed before.
    cell->btnDelete()->setHidden(image == nullptr);
    cell->imageAdd()->setHidden(image != nullptr);
    cell->lblTitle()->setText(slot < arrTitle_.size() ? arrTitle_[slot] : "");
    cell->lblTitle()->setHidden(true);
    cell->setAccessibilityLabel(slot < arrTitle_.size() ? arrTitle_[slot] : "");
    cell->btnDelete()->setIndex(indexPath);
    // Without this a reused cell would collect one handler per display, and a single tap could
    // empty a slot other than its own.
    cell->btnDelete()->removeAllTargets();
    auto weak = weakAs<ImageAgencySubDetailViewController>();
    cell->btnDelete()->addTarget(
        [weak, slot] {
            if (auto self = weak.lock()) self->deleteImage(slot);
        },
        UIControlEventTouchUpInside);
    return cell;
}

void ImageAgencySubDetailViewController::didSelectItemAtIndexPath(const std::shared_ptr<UICollectionView>&,
                                                                  const NSIndexPath& indexPath) {
    size_t slot = static_cast<size_t>(indexPath.item());
    if (slot >= arrImages_.size()) return;
    selectedIndex_ = slot;
    if (arrImages_[slot]) {
        auto viewer = ShowBigPhotoViewController::initWithNibName("ShowBigPhotoView", nullptr, arrImages_[slot]);
        viewer->view()->setFrame(view()->bounds());
        auto weak = weakAs<ImageAgencySubDetailViewController>();
        // The viewer stores these handlers, so it is captured weakly; a shared pointer would make
        // the viewer own itself.
        std::weak_ptr<ShowBigPhotoViewController> weakViewer = viewer;
        viewer->setDismissHandlers([weak, weakViewer] {
            auto page = weak.lock();
            auto shown = weakViewer.lock();
            if (page && shown) page->dismissPopupViewController(shown, PopupViewAnimationSlideBottomBottom);
        });
        presentPopupViewController(viewer, PopupViewAnimationSlideBottomBottom);
        return;
    }
    VeveHelper::showImagePickerCamera(sharedAs<UIViewController>(), sharedAs<ImageAgencySubDetailViewController>(),
                                      true);
}

std::string ImageAgencySubDetailViewController::positionText() const {
    // Without a position the text is "(0.000000, 0.000000)". The longest valid one, "(-90.000000,
    // -180.000000)", has 25 characters and fits the buffer easily.
    auto fix = locationManager_ ? locationManager_->location() : std::nullopt;
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, "(%f, %f)", fix ? fix->coordinate().latitude : 0.0,
                  fix ? fix->coordinate().longitude : 0.0);
    return buffer;
}

void ImageAgencySubDetailViewController::imagePickerController(const std::shared_ptr<UIImagePickerController>& picker,
                                                               const UIImagePickerMediaInfo& info) {
    // Copied now because saving to the library finishes later, and a tap on the other slot would
    // change selectedIndex_ in between.
    size_t slot = selectedIndex_;
    auto stamped = VeveHelper::resizedImageWithText(kAgencyToolName, positionText(), info);
    // Closes the camera before the null test, so it also goes away when no stamped picture could
    // be made.
    picker->dismissViewControllerAnimated(true);
    if (!stamped) return;
    auto weak = weakAs<ImageAgencySubDetailViewController>();
    std::string province = AgencyStore::regionId().value_or("");
    std::string label = labelImageWithSelectedIndex(slot);
    // The library save comes first because its callback supplies the local identifier that
    // showImageChosen is given along with the province and label.
    UIImageWriteToSavedPhotosAlbum(stamped, [weak, slot, province, label](const std::optional<NSError>& error,
                                                                         const std::string& localIdentifier) {
        if (error) AppLog::log("ERROR SAVING:" + error->localizedDescription());
        VeveHelper::showImageChosen(
            province, kAgencyToolName, label,
            [weak, slot](const std::shared_ptr<PhotoUpload>& photo) {
                auto self = weak.lock();
                if (!self || !photo) return;
                self->placePhoto(slot, photo);
            },
            localIdentifier);
    });
}

void ImageAgencySubDetailViewController::imagePickerControllerDidCancel(
    const std::shared_ptr<UIImagePickerController>& picker) {
    picker->dismissViewControllerAnimated(true);
}

void ImageAgencySubDetailViewController::displayImages(const std::shared_ptr<PhotoUpload>& photo) {
    size_t slot = selectedIndex_;
    if (slot >= kSlotCount || !photo) return;
    // The label is what photoStored later matches to take this photo out of the waiting list.
    photo->setLabel(labelImageWithSelectedIndex(slot));
    arrImages_[slot] = photo->image() ? photo->image() : failedPhotoImage();
    if (arrUpload_.size() < kSlotCount) arrUpload_.assign(kSlotCount, nullptr);
    arrUpload_[slot] = photo;
    // The flag, the vectors and the cell are all up to date before tellChange, so a delegate that
    // checks them sees the new photo.
    ShareData::instance()->detailAgencyModel()->setIsCheckImage(true);
    reloadSlot(slot);
    tellChange();
}

void ImageAgencySubDetailViewController::placePhoto(size_t slot, const std::shared_ptr<PhotoUpload>& photo) {
    // Points the selection back at the slot the photo was taken for, since displayImages works on
    // selectedIndex_ alone.
    selectedIndex_ = slot;
    displayImages(photo);
}

void ImageAgencySubDetailViewController::deleteImage(size_t slot) {
    if (slot >= kSlotCount) return;
    auto agency = ShareData::instance()->detailAgencyModel();
    imageCollectionView_->performBatchUpdates(
        [this, slot, agency] {
            arrImages_[slot] = nullptr;
            if (slot < arrUpload_.size()) arrUpload_[slot] = nullptr;
            auto images = agency->images();
            if (slot < images.size()) {
                // Leaves a null in place of removing the entry, so the other photo keeps its
                // position: deleting slot 0 of {a, b} gives {null, b}. The list is a copy and has
                // to be set back.
                images[slot] = nullptr;
                agency->setImages(images);
            }
        },
        [weak = weakAs<ImageAgencySubDetailViewController>(), slot](bool) {
            if (auto self = weak.lock()) self->reloadSlot(slot);
        });
    // Counts what is still displayed: deleting one of two photos keeps the flag true, deleting the
    // last one turns it false.
    bool any = std::any_of(arrImages_.begin(), arrImages_.end(), [](const auto& image) { return image != nullptr; });
    agency->setIsCheckImage(any);
    tellChange();
}

void ImageAgencySubDetailViewController::photoStored(const std::string& label) {
    // Sets the match to null without shortening the vector, so slots stay aligned: "image2" clears
    // entry 1 and leaves entry 0 waiting. The displayed picture in arrImages_ stays.
    for (auto& waiting : arrUpload_)
        if (waiting && waiting->label() == label) waiting = nullptr;
}

void ImageAgencySubDetailViewController::reloadSlot(size_t slot) {
    imageCollectionView_->reloadItemsAtIndexPaths({NSIndexPath::indexPathForItem(static_cast<NSInteger>(slot), 0)});
}

void ImageAgencySubDetailViewController::tellChange() {
    if (auto d = delegate_.lock()) d->checkValidationUploadWithActionType(actionType_);
}
