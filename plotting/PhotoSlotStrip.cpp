/*
 * Manages a fixed row of photo slots, joining photos already on the server with new ones waiting
 * for upload. Two arrays indexed by slot hold the picture shown and the waiting upload, while
 * arrIndex_ runs parallel to the stored list and gives each entry's slot. For stored photos call
 * setStored, then initArrIndex, then loadStoredPhotos. A new photo comes from the camera or the
 * library through placePhoto, is handed out by waitingPhotos, and becomes a stored entry in
 * photoStored.
 */
#include "plotting/PhotoSlotStrip.h"

#include <algorithm>

#include "foundation/controls/ImageCollectionViewCell.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/photos/ImageDownloader.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/photos/UploadImageVaultrixProxy.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/requests/HttpTransport.h"
#include "foundation/utilities/SiUtils.h"
#include "platform/graphics/UIImage.h"
#include "platform/media/PhotoLibrary.h"

// Both slot arrays get their full size here and keep it, so a slot below kSlotCount is a valid
// index into either. The stored list starts empty, not null.
PhotoSlotStrip::PhotoSlotStrip(Config config, std::weak_ptr<UIViewController> host)
    : config_(std::move(config)),
      host_(std::move(host)),
      arrImages_(kSlotCount),
      arrUpload_(kSlotCount),
      stored_(newMutableList<std::shared_ptr<ImageResult>>()) {}

// Asks the file service for the address behind a photo's key and writes it into the photo;
// completion only tells whether that worked. The request uses the token that requestToken keeps in
// ShareValues, so that call has to come first.
void PhotoSlotStrip::getFileByKey(const std::shared_ptr<ImageResult>& photo, std::function<void(bool)> completion) {
    if (!SiUtils::checkNetworkAvailable()) {
        VeveHelper::showAlertVCtrlYesNo(nullptr, "Thông Báo", "Vui lòng kiểm tra kết nối mạng và thử lại!", "OK");
        completion(false);
        return;
    }
    auto values = ShareValues::instance();
    values->uploadImageVaultrixProxy()->getFileByKey(
        values->tokenUploadImageVaultrix(), photo->imgLink(),
        [photo, completion](const std::optional<std::string>& link, const std::string& code,
                            const std::string& message) {
            if (code != "0") {
                VeveHelper::showAlertVCtrlYesNo(nullptr, "Thông Báo", UploadImageVaultrixProxy::noTokenText(code, message),
                                                "OK");
                completion(false);
                return;
            }
            // "|"-separated fields; the third is the address without scheme.
            std::string text = link.value_or("");
            // For "a|b|host/p.jpg|c" the bars are at 1, 3 and 14, so the address is the 10
            // characters from position 4. Without a third bar the address runs to the end of the
            // text.
            size_t first = text.find('|');
            size_t second = first == std::string::npos ? std::string::npos : text.find('|', first + 1);
            // Fewer than two bars means there is no address field; this failure is reported
            // without an alert.
            if (second == std::string::npos) {
                completion(false);
                return;
            }
            size_t end = text.find('|', second + 1);
            photo->setImgLinkDownload(text.substr(second + 1, end == std::string::npos ? std::string::npos
                                                                                       : end - second - 1));
            completion(true);
        },
        [completion](const NSError& error) {
            VeveHelper::showAlertVCtrlYesNo(nullptr, "Có lỗi xảy ra", error.localizedDescription(), "OK");
            completion(false);
        });
}

// onToken runs only on success. Each failure ends in an alert, and the caller gets no other
// signal.
void PhotoSlotStrip::requestToken(const std::string& noNetworkMessage, std::function<void()> onToken) {
    if (!SiUtils::checkNetworkAvailable()) {
        VeveHelper::showAlertVCtrlYesNo(nullptr, "Thông Báo", noNetworkMessage, "OK");
        return;
    }
    ShareValues::instance()->uploadImageVaultrixProxy()->requestTokenUploadImage(
        [onToken](const std::optional<std::string>& token, const std::string& code, const std::string& message) {
            if (code != "0") {
                VeveHelper::showAlertVCtrlYesNo(nullptr, "Thông Báo", message, "OK");
                return;
            }
            // Stored before onToken runs, so that requests started there already find the new
            // token.
            ShareValues::instance()->setTokenUploadImageVaultrix(token.value_or(""));
            if (onToken) onToken();
        },
        [](const NSError& error) {
            VeveHelper::showAlertVCtrlYesNo(nullptr, "Thông Báo", error.localizedDescription(), "OK");
        });
}

// Adapts getFileByKey to the resolver form that loadStoredPhotos expects: a full address, or
// nothing on failure. An empty address field counts as a failure, although getFileByKey reports
// success for it.
PhotoSlotStrip::LinkResolver PhotoSlotStrip::fileStorageResolver() {
    return [](const std::shared_ptr<ImageResult>& stored,
              std::function<void(const std::optional<std::string>&)> done) {
        getFileByKey(stored, [stored, done](bool ok) {
            if (ok && !stored->imgLinkDownload().empty())
                done("http://" + stored->imgLinkDownload());
            else
                done(std::nullopt);
        });
    };
}

// The view is made on the first call; later calls return the same one and ignore their name and
// frame. shared_from_this needs the strip to be owned by a shared_ptr already, so this cannot
// happen in the constructor.
std::shared_ptr<UICollectionView> PhotoSlotStrip::collectionView(const std::string& outletName, const CGRect& frame) {
    if (!collection_) {
        auto layout = std::make_shared<UICollectionViewFlowLayout>();
        collection_ = std::make_shared<UICollectionView>(frame, layout);
        collection_->setOutletName(outletName);
        collection_->registerNib(ImageCollectionViewCell::kNibName, kCellIdentifier);
        collection_->setDataSource(shared_from_this());
        collection_->setDelegate(shared_from_this());
    }
    return collection_;
}

std::string PhotoSlotStrip::labelOf(size_t slot) const {
    return slot < config_.labels.size() ? config_.labels[slot] : std::string();
}

// A null list becomes an empty one, so the other methods use stored_ without a check. The list is
// held through a pointer, so later removals and additions act on the list handed in. The slot
// pairing is not rebuilt here.
void PhotoSlotStrip::setStored(ElectricPoleInfoRecord::ImageResultList list) {
    stored_ = list ? std::move(list) : newMutableList<std::shared_ptr<ImageResult>>();
}

// Rebuilds the slot of each stored entry, as text. By position, entry 1 gets "1". By label, with
// the labels A, B, C, entries labelled C, X, A give "2", "" and "0".
void PhotoSlotStrip::initArrIndex() {
    arrIndex_.clear();
    for (size_t i = 0; i < stored_->size(); ++i) {
        if (config_.slotRule == SlotRule::byPosition) {
            arrIndex_.push_back(std::to_string(i));
            continue;
        }
        const auto& entry = (*stored_)[i];
        auto label = std::find(config_.labels.begin(), config_.labels.end(), entry ? entry->imgLabel() : "");
        // A label of no slot keeps its place in the list with no slot, so the
        // entries after it still pair with their own slots.
        arrIndex_.push_back(label == config_.labels.end()
                                ? std::string()
                                : std::to_string(static_cast<size_t>(label - config_.labels.begin())));
    }
}

// Only digits or an empty string are put into arrIndex_, so the conversion cannot fail. Numbering
// by position can run past the last slot when the list is long; such entries have no slot.
std::optional<size_t> PhotoSlotStrip::slotOfStored(size_t index) const {
    if (index >= arrIndex_.size() || arrIndex_[index].empty()) return std::nullopt;
    size_t slot = std::stoul(arrIndex_[index]);
    if (slot >= kSlotCount) return std::nullopt;
    return slot;
}

// Fetches a picture for each stored entry that has a slot. Answers may come in any order and after
// the user has changed the slots.
void PhotoSlotStrip::loadStoredPhotos() {
    auto weak = weak_from_this();
    for (size_t i = 0; i < stored_->size(); ++i) {
        if (!slotOfStored(i)) continue;
        auto entry = (*stored_)[i];
        if (!entry) continue;
        // Looked up again on arrival: the entry may have moved or gone.
        auto show = [weak, entry](const std::shared_ptr<UIImage>& image) {
            auto self = weak.lock();
            if (!self) return;
            auto& list = *self->stored_;
            // Found by identity, not by position. If the user deletes or replaces the photo during
            // the download, its entry has left the list and the late picture is dropped instead of
            // covering the new state.
            auto it = std::find(list.begin(), list.end(), entry);
            if (it == list.end()) return;
            auto slot = self->slotOfStored(static_cast<size_t>(it - list.begin()));
            if (!slot) return;
            entry->setImage(image);
            self->arrImages_[*slot] = image;
            self->redraw(*slot);
        };
        // Without an address, or when the download brings no image, the slot gets the error
        // picture.
        auto download = [show](const std::optional<std::string>& address) {
            if (!address) {
                show(VeveHelper::imgError(100));
                return;
            }
            ImageDownloader::sharedDownloader().downloadImageWithURL(
                *address, [show](const std::shared_ptr<UIImage>& image, const std::optional<NSError>&,
                                 ImageCacheType, const std::string&) { show(image ? image : VeveHelper::imgError(100)); });
        };
        // A link with a slash is taken as an address and loaded directly. One without a slash is a
        // key that the resolver must turn into an address; with no resolver configured it is used
        // as it is.
        if (entry->imgLink().find('/') != std::string::npos || !config_.resolveLink)
            download(entry->imgLink());
        else
            config_.resolveLink(entry, download);
    }
}

void PhotoSlotStrip::tapSlot(size_t slot) {
    if (slot >= kSlotCount) return;
    // Remembered for the picker callbacks, which do not say which slot was tapped.
    selectedIndex_ = slot;
    auto host = host_.lock();
    if (!host) return;
    // A filled slot shows its photo and never opens the camera, so the user has to delete the
    // photo before taking another.
    if (arrImages_[slot]) {
        if (config_.showPhoto) config_.showPhoto(arrImages_[slot]);
        return;
    }
    VeveHelper::showImagePickerCamera(host, shared_from_this(), true);
}

// Removes the entry and its slot at the same position, which keeps the two lists parallel. With
// entries P, Q and slots "2", "0", clearing slot 2 leaves Q and "0". The remaining slots are not
// renumbered, so the other photos stay where they are.
void PhotoSlotStrip::removeStoredShownIn(size_t slot) {
    auto it = std::find(arrIndex_.begin(), arrIndex_.end(), std::to_string(slot));
    if (it == arrIndex_.end()) return;
    size_t position = static_cast<size_t>(it - arrIndex_.begin());
    if (position < stored_->size()) stored_->erase(stored_->begin() + static_cast<std::ptrdiff_t>(position));
    arrIndex_.erase(it);
}

// Fills a slot with a new photo waiting for upload. The stored entry goes first, so the old and
// the new photo do not both claim the slot. A null photo changes nothing.
void PhotoSlotStrip::placePhoto(size_t slot, const std::shared_ptr<PhotoUpload>& photo) {
    if (slot >= kSlotCount || !photo) return;
    removeStoredShownIn(slot);
    arrImages_[slot] = photo->image();
    arrUpload_[slot] = photo;
    redraw(slot);
}

// Empties the slot and drops both its stored entry and its waiting upload. No request is sent from
// here; the change is visible only in the stored list.
void PhotoSlotStrip::deleteImage(size_t slot) {
    if (slot >= kSlotCount) return;
    removeStoredShownIn(slot);
    arrImages_[slot].reset();
    arrUpload_[slot].reset();
    redraw(slot);
}

// Returns the photos in slot order without the gaps, so an index in the result is not a slot
// number.
std::vector<std::shared_ptr<PhotoUpload>> PhotoSlotStrip::waitingPhotos() const {
    std::vector<std::shared_ptr<PhotoUpload>> photos;
    for (const auto& photo : arrUpload_)
        if (photo) photos.push_back(photo);
    return photos;
}

bool PhotoSlotStrip::hasPhoto() const {
    return std::any_of(arrImages_.begin(), arrImages_.end(), [](const auto& image) { return image != nullptr; });
}

// Turns a waiting photo into a stored entry once it has its file key. The photo is found by
// identity, so one replaced or deleted during the upload has no match and is ignored.
void PhotoSlotStrip::photoStored(const std::shared_ptr<PhotoUpload>& photo, const std::string& fileKey) {
    auto it = std::find(arrUpload_.begin(), arrUpload_.end(), photo);
    // The null check matters: a null photo would match the first slot with no upload.
    if (!photo || it == arrUpload_.end()) return;
    size_t slot = static_cast<size_t>(it - arrUpload_.begin());
    auto entry = ImageResult::parseDataWithImgLink(fileKey, photo->label());
    // Reuses the picture already on screen, so the new entry needs no download.
    entry->setImage(arrImages_[slot]);
    stored_->push_back(entry);
    // The real slot is recorded, not the list position: the first photo stored from slot 2 is
    // entry 0 but keeps "2". Running initArrIndex afterwards under the position rule would move it
    // to slot 0.
    arrIndex_.push_back(std::to_string(slot));
    // Cleared so that waitingPhotos does not offer the photo for upload again.
    arrUpload_[slot].reset();
}

// Clears the slots but keeps the stored list. Since the pairing is emptied too, call this before
// initArrIndex, not after. Downloads still under way find no slot and are dropped.
void PhotoSlotStrip::reset() {
    std::fill(arrImages_.begin(), arrImages_.end(), nullptr);
    std::fill(arrUpload_.begin(), arrUpload_.end(), nullptr);
    arrIndex_.clear();
    if (collection_) collection_->reloadData();
}

void PhotoSlotStrip::redraw(size_t slot) {
    // Before the view exists there is nothing to redraw; its cells read the arrays when they are
    // made.
    if (collection_) collection_->reloadItemsAtIndexPaths({NSIndexPath::indexPathForItem(static_cast<NSInteger>(slot), 0)});
}

// ==== Collection answers ======================================================

NSInteger PhotoSlotStrip::numberOfItemsInSection(const std::shared_ptr<UICollectionView>&, NSInteger) {
    return static_cast<NSInteger>(kSlotCount);
}

// Cells are reused, so each part is set again from the slot's state. The delete button and the add
// mark exclude each other: the first shows on a filled slot, the second on an empty one.
std::shared_ptr<UICollectionViewCell> PhotoSlotStrip::cellForItemAtIndexPath(
    const std::shared_ptr<UICollectionView>& collectionView, const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<ImageCollectionViewCell>(
        collectionView->dequeueReusableCellWithReuseIdentifier(kCellIdentifier, indexPath));
    if (!cell) return nullptr;
    size_t slot = static_cast<size_t>(indexPath.item());
    auto image = slot < kSlotCount ? arrImages_[slot] : nullptr;
    cell->imageView()->setImage(image);
    cell->btnDelete()->setHidden(image == nullptr);
    cell->imageAdd()->setHidden(image != nullptr);
    cell->lblTitle()->setText(slot < config_.titles.size() ? config_.titles[slot] : std::string());
    cell->setAccessibilityLabel(slot < config_.titles.size() ? config_.titles[slot] : std::string());
    cell->btnDelete()->setIndex(indexPath);
    cell->btnDelete()->setAccessibilityLabel("Xoá " + cell->lblTitle()->text());
    // A reused cell still carries the target of its earlier slot; without this, one tap could
    // delete photos in several slots.
    cell->btnDelete()->removeAllTargets();
    auto weak = weak_from_this();
    cell->btnDelete()->addTarget(
        [weak, slot] {
            if (auto self = weak.lock()) self->deleteImage(slot);
        },
        UIControlEventTouchUpInside);
    return cell;
}

void PhotoSlotStrip::didSelectItemAtIndexPath(const std::shared_ptr<UICollectionView>&, const NSIndexPath& indexPath) {
    tapSlot(static_cast<size_t>(indexPath.item()));
}

std::optional<CGSize> PhotoSlotStrip::sizeForItemAtIndexPath(const std::shared_ptr<UICollectionView>&,
                                                             const NSIndexPath&) {
    // A third of the screen width after 26 points are taken off. On a screen 320 wide that is 98,
    // which gives a cell of 88 by 137.
    float width = (static_cast<float>(UIScreen::mainScreen().bounds().size.width) - 26.0f) / 3.0f;
    return CGSizeMake(width - 10, 1.5 * width - 10);
}

// ==== Camera =================================================================

void PhotoSlotStrip::imagePickerController(const std::shared_ptr<UIImagePickerController>& picker,
                                           const UIImagePickerMediaInfo& info) {
    // Only a camera picture for a known slot goes on; otherwise the picker is just closed.
    if (picker->sourceType() != UIImagePickerControllerSourceTypeCamera || !selectedIndex_) {
        picker->dismissViewControllerAnimated(true);
        return;
    }
    // Copied because saving takes time and another tap could change selectedIndex_ before the
    // photo arrives.
    size_t slot = *selectedIndex_;
    auto stamped = VeveHelper::resizedImageWithText(config_.stampText,
                                                    config_.location ? config_.location() : std::string(), info);
    // Closed before the result is checked, so the picker also goes away when no stamped picture
    // was made.
    picker->dismissViewControllerAnimated(true);
    if (!stamped) return;
    auto weak = weak_from_this();
    // The picture is saved to the photo library first, because the next step refers to it by the
    // identifier that the save returns. If saving fails, the error is logged and the slot keeps
    // its state.
    UIImageWriteToSavedPhotosAlbum(stamped, [weak, slot](const std::optional<NSError>& error,
                                                         const std::string& localIdentifier) {
        auto self = weak.lock();
        if (!self) return;
        if (error) {
            HttpTransport::log("ERROR SAVING:" + error->localizedDescription());
            return;
        }
        VeveHelper::showImageChosen(
            self->config_.namePart ? self->config_.namePart() : std::string(), self->config_.toolName,
            self->labelOf(slot),
            [weak, slot](const std::shared_ptr<PhotoUpload>& photo) {
                if (auto strip = weak.lock()) strip->placePhoto(slot, photo);
            },
            localIdentifier);
    });
}

void PhotoSlotStrip::imagePickerControllerDidCancel(const std::shared_ptr<UIImagePickerController>& picker) {
    picker->dismissViewControllerAnimated(true);
}

void PhotoSlotStrip::qb_imagePickerController(const std::shared_ptr<QBImagePickerController>& picker,
                                              const std::vector<PHAsset>& assets) {
    if (picker) picker->dismissViewControllerAnimated(true);
    // With no slot tapped or nothing chosen, the picker closes and the slots stay as they are.
    if (!selectedIndex_ || assets.empty()) return;
    size_t slot = *selectedIndex_;
    auto weak = weak_from_this();
    VeveHelper::showImageLibraryFromAsset(
        assets, config_.namePart ? config_.namePart() : std::string(), config_.toolName, labelOf(slot),
        [weak, slot](const std::shared_ptr<PhotoUpload>& photo) {
            auto self = weak.lock();
            if (!self) return;
            // A configured library name replaces the photo's own name, with each space turned into
            // "@": "A 12 B" becomes "A@12@B". It is read when the photo arrives and set before the
            // photo enters the slot.
            if (self->config_.libraryName) {
                std::string name = self->config_.libraryName();
                std::replace(name.begin(), name.end(), ' ', '@');
                photo->setName(name);
            }
            self->placePhoto(slot, photo);
        });
}
