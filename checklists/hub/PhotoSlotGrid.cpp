/*
 * Runs a collection view of captioned photo slots, where each slot is empty, shows a stored
 * photograph or holds a new one waiting to be handed over. Pictures and new photographs are kept
 * per slot in arrImages_ and arrUpload_, while arrIndex_ runs parallel to the owner's stored list
 * and names the slot of each entry. initArr sizes these arrays and has to run before photographs
 * are restored, filled, placed or deleted. A tap records the slot, the camera or library result
 * comes back through the finished methods, and fill puts it in that slot and drops the stored
 * entries it replaces. Asynchronous steps hold the grid weakly, so a late answer does not keep it
 * alive.
 */
#include "checklists/hub/PhotoSlotGrid.h"

#include "checklists/hub/BasePOPViewController.h"

#include <algorithm>

#include "foundation/controls/ImageCollectionViewCell.h"
#include "foundation/controls/PhotoViewers.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/photos/ImageDownloader.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/utilities/AppLog.h"
#include "foundation/utilities/SiUtils.h"
#include "platform/core/Dispatch.h"
#include "platform/graphics/UIImage.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/ScreenFactory.h"

// The stored list stays with the owner: stored_ is called each time the list is needed, and
// dropStored erases directly in the list it returns.
PhotoSlotGrid::PhotoSlotGrid(std::vector<PhotoSlot> slots, StoredList stored, Strategies strategies)
    : slots_(std::move(slots)), stored_(std::move(stored)), strategies_(std::move(strategies)) {}

// The grid has to be owned by a shared_ptr already, since shared_from_this is used here. View and
// host are kept weakly, which lets the grid outlive the screen without holding it.
void PhotoSlotGrid::attach(const std::shared_ptr<UICollectionView>& collectionView,
                           const std::shared_ptr<UIViewController>& host) {
    collectionView_ = collectionView;
    host_ = host;
    collectionView->registerNib(ImageCollectionViewCell::kNibName, kCellIdentifier);
    collectionView->setDataSource(shared_from_this());
    collectionView->setDelegate(shared_from_this());
}

// Empty slots are skipped, so a position in the result is not a slot number: with slots 0 and 2
// filled the result has two entries. The label set by fill tells which slot a photograph belongs
// to.
std::vector<std::shared_ptr<PhotoUpload>> PhotoSlotGrid::newPhotos() const {
    std::vector<std::shared_ptr<PhotoUpload>> photos;
    for (const auto& photo : arrUpload_)
        if (photo) photos.push_back(photo);
    return photos;
}

// Three cells share the screen width less 26. On a screen 320 wide a cell is 294 / 3 = 98 wide and
// 147 high, plus the extra height the strategies ask for.
CGSize PhotoSlotGrid::itemSize() const {
    float width = static_cast<float>((SiUtils::getScreenFrameSize().width - 26) / 3);
    return CGSizeMake(width, 1.5f * width + strategies_.extraCellHeight);
}

// ==== Slots =====================================================================

void PhotoSlotGrid::initArr() {
    arrTitle_.clear();
    for (const auto& slot : slots_) arrTitle_.push_back(slot.caption);
    arrImages_.assign(slots_.size(), nullptr);
    arrUpload_.assign(slots_.size(), nullptr);
    arrIndex_.clear();
    initArrIndex();
}

// The first stored entry decides the mapping for the whole list. If it is an ImageResult, entries
// are matched to slots by label; otherwise entry i belongs to slot i. An entry without a matching
// slot gets an empty string rather than being skipped, because arrIndex_ must stay the same length
// as the stored list.
void PhotoSlotGrid::initArrIndex() {
    arrIndex_.clear();
    const auto& stored = stored_();
    bool byLabel = !stored.empty() && std::holds_alternative<std::shared_ptr<ImageResult>>(stored.front());
    for (size_t i = 0; i < stored.size(); ++i) {
        if (!byLabel) {
            arrIndex_.push_back(std::to_string(i));
            continue;
        }
        const auto* result = std::get_if<std::shared_ptr<ImageResult>>(&stored[i]);
        arrIndex_.push_back(result && *result ? slotOfLabel((*result)->imgLabel()) : std::string());
    }
}

// The first slot with the label wins. An empty string means no slot, and callers test for it
// before turning the text into a number.
std::string PhotoSlotGrid::slotOfLabel(const std::string& label) const {
    for (size_t s = 0; s < slots_.size(); ++s)
        if (slots_[s].label == label) return std::to_string(s);
    return "";
}

// Maps just the entries appended since the last mapping and leaves earlier ones as they are. After
// dropStored the earlier slot numbers may no longer equal their positions, so mapping everything
// again by position would move pictures to other slots.
void PhotoSlotGrid::extendArrIndex() {
    const auto& stored = stored_();
    for (size_t i = arrIndex_.size(); i < stored.size(); ++i) {
        const auto* result = std::get_if<std::shared_ptr<ImageResult>>(&stored[i]);
        arrIndex_.push_back(result && *result ? slotOfLabel((*result)->imgLabel()) : std::string());
    }
}

// Installs a lookup that asks the screen for a photograph's download link. The link is read from
// the photograph after the screen reports it found. If the screen is gone or nothing is found, the
// answer is nullopt, which restore counts as handled.
void PhotoSlotGrid::lookupThrough(Strategies& strategies, const std::weak_ptr<BasePOPViewController>& screen) {
    strategies.lookup = [screen](const std::shared_ptr<ImageResult>& photo,
                                 std::function<void(std::optional<std::string>)> completion) {
        auto self = screen.lock();
        if (!self) return completion(std::nullopt);
        self->getFileByKey(photo, [photo, completion](bool found) {
            completion(found ? std::optional<std::string>("http://" + photo->imgLinkDownload()) : std::nullopt);
        });
    };
}

// Called once photographs have been handed over: those no longer in stillNew stop counting as new,
// so newPhotos will not return them again. Their pictures stay in arrImages_ and remain visible.
// Photographs are compared by object identity, not by label or content.
void PhotoSlotGrid::settleStored(const std::vector<std::shared_ptr<PhotoUpload>>& handedOver,
                                 const std::vector<std::shared_ptr<PhotoUpload>>& stillNew) {
    extendArrIndex();
    for (const auto& photo : handedOver) {
        if (!photo || std::find(stillNew.begin(), stillNew.end(), photo) != stillNew.end()) continue;
        // A slot refilled in the meantime holds a different object, so its newer photograph stays
        // waiting.
        for (auto& slot : arrUpload_)
            if (slot == photo) slot = nullptr;
    }
}

std::string PhotoSlotGrid::lableImage(NSInteger slot) const {
    if (slot < 0 || static_cast<size_t>(slot) >= slots_.size()) return "";
    return slots_[static_cast<size_t>(slot)].label;
}

void PhotoSlotGrid::dropStored(size_t slot) {
    // Entries appended since the last mapping must be indexed first, or one belonging to this slot
    // would be missed.
    extendArrIndex();
    std::string position = std::to_string(slot);
    auto& stored = stored_();
    // Walking backwards keeps the positions still to be visited valid while erasing. The entry
    // goes from both lists at once so that they stay parallel. With arrIndex_ "0", "1", "2",
    // dropping slot 1 leaves "0", "2", and the second remaining entry still points to slot 2.
    for (size_t i = arrIndex_.size(); i-- > 0;) {
        if (arrIndex_[i] != position) continue;
        if (i < stored.size()) stored.erase(stored.begin() + static_cast<long>(i));
        arrIndex_.erase(arrIndex_.begin() + static_cast<long>(i));
    }
}

void PhotoSlotGrid::reloadSlot(size_t slot) {
    if (auto view = collectionView_.lock()) view->reloadItemsAtIndexPaths({{0, static_cast<NSInteger>(slot)}});
}

// The path for a photograph just taken or chosen: it gets the slot's label, replaces whatever was
// stored there and is announced through changed. A slot out of range or a null photograph is
// ignored.
void PhotoSlotGrid::fill(size_t slot, const std::shared_ptr<PhotoUpload>& photo) {
    if (slot >= slots_.size() || !photo) return;
    photo->setLabel(slots_[slot].label);
    if (strategies_.photoName) photo->setName(strategies_.photoName());
    // The old stored entries go before the new photograph is entered, so the slot is not
    // represented twice, once as stored and once as new.
    dropStored(slot);
    arrImages_[slot] = photo->image() ? photo->image() : UIImage::imageKeptCompressed(photo->dataImage());
    arrUpload_[slot] = photo;
    reloadSlot(slot);
    // Reported last, so that a listener reading the grid or the stored list sees the new state.
    if (strategies_.changed) strategies_.changed(slot);
}

// Puts a photograph in its slot as it is. Unlike fill it keeps the photograph's own label and
// name, leaves the stored entries alone and does not report a change.
void PhotoSlotGrid::place(size_t slot, const std::shared_ptr<PhotoUpload>& photo) {
    if (slot >= slots_.size() || !photo) return;
    arrImages_[slot] = photo->image() ? photo->image() : UIImage::imageKeptCompressed(photo->dataImage());
    arrUpload_[slot] = photo;
    reloadSlot(slot);
}

void PhotoSlotGrid::deleteImage(size_t slot) {
    if (slot >= slots_.size()) return;
    // The data changes inside the batch block so that the view and the arrays change together;
    // without a view the same block runs directly.
    auto update = [this, slot] {
        dropStored(slot);
        arrImages_[slot] = nullptr;
        arrUpload_[slot] = nullptr;
    };
    if (auto view = collectionView_.lock())
        view->performBatchUpdates(update, nullptr);
    else
        update();
    reloadSlot(slot);
    if (strategies_.changed) strategies_.changed(slot);
}

// ==== Restoring stored photographs ====================================================

void PhotoSlotGrid::restore(std::function<void(bool done)> completion) {
    // A copy is taken, because a lookup or completion may lead to changes in the owner's list
    // while the loop is still running.
    auto stored = stored_();
    if (stored.empty()) {
        completion(true);
        return;
    }
    // One counter is shared by all the callbacks, since downloads and lookups can end in any
    // order.
    auto finished = std::make_shared<size_t>(0);
    size_t total = stored.size();
    std::weak_ptr<PhotoSlotGrid> weak = shared_from_this();
    for (size_t i = 0; i < total; ++i) {
        const auto& entry = stored[i];
        const auto* text = std::get_if<std::string>(&entry);
        // A plain text entry is taken as a ready address unless the strategies want every entry
        // looked up; in that case it is wrapped in an ImageResult further down.
        if (text && !strategies_.resolvesEveryEntry) {
            showDownloaded(i, *text, finished, total, completion);
            continue;
        }
        auto result = text ? ImageResult::parseDataWithImgLink(*text, "")
                           : std::get<std::shared_ptr<ImageResult>>(entry);
        // A link containing a slash is used as an address directly. One without a slash has to go
        // through the lookup to get its address.
        if (result && !strategies_.resolvesEveryEntry && result->imgLink().find('/') != std::string::npos) {
            showDownloaded(i, result->imgLink(), finished, total, completion);
            continue;
        }
        // An entry that can neither be read nor looked up still counts as finished; otherwise the
        // total would not be reached and true would not be reported.
        if (!result || !strategies_.lookup) {
            ++*finished;
            completion(*finished == total);
            continue;
        }
        strategies_.lookup(result, [weak, i, finished, total, completion](std::optional<std::string> address) {
            auto self = weak.lock();
            if (!self) return;
            if (!address) {
                // A link that cannot be had counts as handled: the overlay
                // must come down.
                ++*finished;
                completion(*finished == total);
                return;
            }
            self->showDownloaded(i, *address, finished, total, completion);
        });
    }
}

// Downloads one picture and counts the entry as finished whether or not a picture arrived. An
// entry mapped to no slot is downloaded and counted but not shown.
void PhotoSlotGrid::showDownloaded(size_t entry, const std::string& address, const std::shared_ptr<size_t>& finished,
                                   size_t total, const std::function<void(bool)>& completion) {
    std::weak_ptr<PhotoSlotGrid> weak = shared_from_this();
    HTTPHeaderFields headers = strategies_.downloadHeaders ? strategies_.downloadHeaders() : HTTPHeaderFields{};
    ImageDownloader::sharedDownloader().downloadImageWithURL(
        address,
        [weak, entry, finished, total, completion](const std::shared_ptr<UIImage>& image,
                                                   const std::optional<NSError>&, ImageCacheType, const std::string&) {
            ++*finished;
            auto self = weak.lock();
            if (self && image && entry < self->arrIndex_.size() && !self->arrIndex_[entry].empty()) {
                size_t slot = std::stoul(self->arrIndex_[entry]);
                // The picture is set on the main queue because the cell is redrawn there. Since
                // this block is queued, completion may report true before the last picture is in
                // place.
                DispatchQueue::main()->async([weak, slot, image] {
                    auto grid = weak.lock();
                    // A photograph taken while the download was running wins: if the slot already
                    // holds a new one, the stored picture is not put over it.
                    if (!grid || slot >= grid->arrImages_.size() || grid->arrUpload_[slot]) return;
                    grid->arrImages_[slot] = image;
                    grid->reloadSlot(slot);
                });
            }
            completion(*finished == total);
        },
        headers);
}

// ==== Pickers ===================================================================

void PhotoSlotGrid::cameraFinished(const std::shared_ptr<UIImagePickerController>& picker,
                                   const UIImagePickerMediaInfo& info) {
    if (!picker || picker->sourceType() != UIImagePickerControllerSourceTypeCamera) return;
    auto stamped = VeveHelper::resizedImageWithText(strategies_.stampText ? strategies_.stampText() : "",
                                                    strategies_.stampLocation ? strategies_.stampLocation() : "",
                                                    info);
    std::weak_ptr<PhotoSlotGrid> weak = shared_from_this();
    // Slot and label are read now, because selectedIndex_ follows the latest tap and could name
    // another slot by the time the album answers.
    size_t slot = static_cast<size_t>(selectedIndex_);
    std::string label = lableImage(selectedIndex_);
    std::string nameData = strategies_.nameData ? strategies_.nameData() : "";
    // The change block is empty, so it changes nothing in the library; its success decides whether
    // the photograph goes on to be saved.
    PHPhotoLibrary::sharedPhotoLibrary().performChanges(
        [] {},
        [weak, picker, stamped, slot, label, nameData](bool success, const std::optional<NSError>& error) {
            if (!success) {
                AppLog::log("write error : " + (error ? error->localizedDescription() : std::string()));
                return;
            }
            // After a successful save the photograph is loaded through its album identifier, and
            // fill receives it from there.
            UIImageWriteToSavedPhotosAlbum(
                stamped, [weak, slot, label, nameData, stamped](const std::optional<NSError>& saveError,
                                                                const std::string& localIdentifier) {
                    auto place = [weak, slot](const std::shared_ptr<PhotoUpload>& photo) {
                        if (auto self = weak.lock()) self->fill(slot, photo);
                    };
                    if (saveError) {
                        AppLog::log("ERROR SAVING:" + saveError->localizedDescription());
                        // A phone too full for the album: the photograph just
                        // taken fills the slot all the same, from its own
                        // picture, and whatever keeps the visit says what the
                        // phone can no longer hold, instead of asking again
                        // for a photograph the person took.
                        VeveHelper::showImageTaken(stamped, nameData, kToolName, label, place);
                        return;
                    }
                    VeveHelper::showImageChosen(nameData, kToolName, label, place, localIdentifier);
                });
            DispatchQueue::main()->async([picker] { picker->dismissViewControllerAnimated(true); });
        });
}

// Every photograph delivered goes to the slot that was tapped. If several arrive, each fill
// replaces the one before and the last stays.
void PhotoSlotGrid::libraryFinished(const std::shared_ptr<UIViewController>& picker,
                                    const std::vector<PHAsset>& assets) {
    if (assets.empty()) return;
    size_t slot = static_cast<size_t>(selectedIndex_);
    std::string label = lableImage(selectedIndex_);
    if (picker) picker->dismissViewControllerAnimated(true);
    std::weak_ptr<PhotoSlotGrid> weak = shared_from_this();
    VeveHelper::showImageLibraryFromAsset(assets, strategies_.nameData ? strategies_.nameData() : "", kToolName, label,
                                          [weak, slot](const std::shared_ptr<PhotoUpload>& photo) {
                                              if (auto self = weak.lock()) self->fill(slot, photo);
                                          });
}

// ==== Grid ======================================================================

NSInteger PhotoSlotGrid::numberOfItemsInSection(const std::shared_ptr<UICollectionView>&, NSInteger) {
    return static_cast<NSInteger>(slots_.size());
}

std::shared_ptr<UICollectionViewCell> PhotoSlotGrid::cellForItemAtIndexPath(
    const std::shared_ptr<UICollectionView>& collectionView, const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<ImageCollectionViewCell>(
        collectionView->dequeueReusableCellWithReuseIdentifier(kCellIdentifier, indexPath));
    size_t slot = static_cast<size_t>(indexPath.row);
    if (!cell || slot >= slots_.size()) return cell;
    cell->lblTitle()->setText(arrTitle_.size() > slot ? arrTitle_[slot] : "");
    cell->lblTitle()->setFont(UIFont::fontWithName("Arial", strategies_.captionFontSize));
    auto image = arrImages_.size() > slot ? arrImages_[slot] : nullptr;
    // Cells are reused, so the handler of an earlier slot must go first; otherwise one tap on
    // delete would also clear that other slot.
    cell->btnDelete()->removeAllTargets();
    if (!image) {
        cell->btnDelete()->setHidden(true);
        cell->imageAdd()->setHidden(false);
        cell->imageView()->setImage(nullptr);
        return cell;
    }
    CGSize size = itemSize();
    // The picture is cropped to twice the cell's size in each direction, so a cell of 98 by 147
    // gets one of 196 by 294 and stays sharp on dense screens.
    cell->imageView()->setImage(
        SiUtils::imageByScalingAndCroppingForSize(image, CGSizeMake(2 * size.width, 2 * size.height)));
    cell->imageAdd()->setHidden(true);
    cell->btnDelete()->setHidden(false);
    cell->btnDelete()->setIndex(indexPath);
    std::weak_ptr<PhotoSlotGrid> weak = shared_from_this();
    cell->btnDelete()->addTarget(
        [weak, slot] {
            if (auto self = weak.lock()) self->deleteImage(slot);
        },
        UIControlEventTouchUpInside);
    return cell;
}

void PhotoSlotGrid::didSelectItemAtIndexPath(const std::shared_ptr<UICollectionView>&, const NSIndexPath& indexPath) {
    // Recorded before anything opens, because cameraFinished and libraryFinished take their slot
    // from here.
    selectedIndex_ = indexPath.row;
    auto host = host_.lock();
    if (!host) return;
    size_t slot = static_cast<size_t>(indexPath.row);
    // An empty slot leads to taking a photograph: straight to the camera when cameraOnly is set,
    // otherwise to the choice offered by VeveHelper. A filled slot leads to viewing it.
    if (!isFilled(slot)) {
        if (strategies_.cameraOnly)
            VeveHelper::showImagePickerCamera(host, std::dynamic_pointer_cast<UIImagePickerControllerDelegate>(host),
                                              true);
        else
            VeveHelper::showAlertActionCamera(host);
        return;
    }
    // The strategies may show the photograph in their own way; returning true means it is handled
    // and the standard viewer stays closed.
    if (strategies_.showFilled && strategies_.showFilled(slot)) return;
    auto viewer = ShowImageViewController::initWithNibName("ShowImageViewController", nullptr, arrImages_[slot]);
    // The handler is stored in the viewer itself, so a strong capture would make the viewer keep
    // itself alive after it is dismissed.
    std::weak_ptr<UIViewController> weakViewer = viewer;
    viewer->setDismissHandler([weakViewer] {
        if (auto shown = weakViewer.lock()) PopupPresenter::dismiss(shown, 0);
    });
    PopupPresenter::present(host, viewer, 0);
}

std::optional<CGSize> PhotoSlotGrid::sizeForItemAtIndexPath(const std::shared_ptr<UICollectionView>&,
                                                            const NSIndexPath&) {
    // The same size that the crop in cellForItemAtIndexPath is based on, so picture and cell keep
    // matching proportions.
    return itemSize();
}

std::optional<UIEdgeInsets> PhotoSlotGrid::insetForSectionAtIndex(const std::shared_ptr<UICollectionView>&, NSInteger) {
    return UIEdgeInsets{0, 0, 0, 0};
}

CGFloat PhotoSlotGrid::minimumLineSpacingForSectionAtIndex(const std::shared_ptr<UICollectionView>&, NSInteger) {
    return 5;
}

CGFloat PhotoSlotGrid::minimumInteritemSpacingForSectionAtIndex(const std::shared_ptr<UICollectionView>&, NSInteger) {
    return 0;
}
