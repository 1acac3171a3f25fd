// The three photograph slots of the plotting forms: a collection of three
// cells, each empty, holding a new photograph taken with the camera
// (waiting for upload) or showing a photograph already stored on the
// file-storage service.
//
// For slot n: arrImages[n] is the picture shown (none when empty),
// arrUpload[n] the photograph waiting for upload (none otherwise), and a
// stored photograph shows through arrIndex: entry i is the slot ("0", "1",
// "2") of entry i of the stored list (the form's record list, shared).
//
// What differs per form is given in its Config: the slot labels and
// captions, how stored photographs find their slot (by label or by
// position), the tool name and the name part of new photographs, the
// stamp, how a stored file key becomes a download address and how a filled
// slot is viewed.
//
// A tap on an empty slot opens the camera through the photo pipeline
// (VeveHelper::showImagePickerCamera); the shot is stamped with the stamp
// text and the device position, written to the album, and the slot gets
// that very photograph (by its asset identifier, never the newest library
// picture). A photograph reported stored by the upload queue becomes a
// stored photograph of its slot, so a later save sends only the rest.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/ImagePicker.h"
#include "platform/ui/UIKit.h"
#include "plotting/ElectricPoleInfoRecord.h"

class ImageResult;
class PhotoUpload;
class UIImage;

class PhotoSlotStrip : public UICollectionViewDataSource,
                       public UICollectionViewDelegate,
                       public UIImagePickerControllerDelegate,
                       public QBImagePickerControllerDelegate,
                       public std::enable_shared_from_this<PhotoSlotStrip> {
public:
    static constexpr size_t kSlotCount = 3;
    static constexpr const char* kCellIdentifier = "IMAGE_CELL";

    enum class SlotRule {
        // A stored photograph goes to the slot of its label; another label
        // gets no slot.
        byLabel,
        // Stored photograph i goes to slot i; those past the last slot are
        // kept but not shown.
        byPosition,
    };
    // Gives a stored photograph's download address, or nothing when it
    // cannot be had (the slot then shows "error").
    using LinkResolver =
        std::function<void(const std::shared_ptr<ImageResult>& stored,
                           std::function<void(const std::optional<std::string>& address)> done)>;

    struct Config {
        std::vector<std::string> labels;
        std::vector<std::string> titles;
        SlotRule slotRule = SlotRule::byLabel;
        std::string toolName;
        std::string stampText;
        // The name part of a new photograph (the branch or the project).
        std::function<std::string()> namePart;
        // The name of a photograph chosen from the library (blanks become
        // "@"); none: named as a camera shot.
        std::function<std::string()> libraryName;
        // The device position stamped on a shot.
        std::function<std::string()> location;
        LinkResolver resolveLink;
        // Shows a filled slot's picture.
        std::function<void(const std::shared_ptr<UIImage>& image)> showPhoto;
    };

    PhotoSlotStrip(Config config, std::weak_ptr<UIViewController> host);

    // A stored photograph's download address from the file-storage service:
    // the third "|" field of its link, written into imgLinkDownload, then
    // completion(YES). No network, a refused key or a failed request show
    // their alert and give completion(NO); a link of fewer than three
    // fields gives completion(NO).
    static void getFileByKey(const std::shared_ptr<ImageResult>& photo, std::function<void(bool)> completion);
    // The file-storage token for the forms: without a network the alert
    // "Thông Báo" / noNetworkMessage; code "0" stores the token and calls
    // onToken; another code or a failed request shows "Thông Báo" with the
    // message or the error's description.
    static void requestToken(const std::string& noNetworkMessage, std::function<void()> onToken);
    // The resolver of the forms: "http://" and the address getFileByKey
    // gives.
    static LinkResolver fileStorageResolver();

    // The collection of the slots, made once, with this strip as its data
    // source and delegate.
    std::shared_ptr<UICollectionView> collectionView(const std::string& outletName, const CGRect& frame);
    std::shared_ptr<UICollectionView> collectionView() const { return collection_; }

    const std::vector<std::shared_ptr<UIImage>>& arrImages() const { return arrImages_; }
    const std::vector<std::shared_ptr<PhotoUpload>>& arrUpload() const { return arrUpload_; }
    const std::vector<std::string>& arrIndex() const { return arrIndex_; }
    const std::vector<std::string>& arrTitle() const { return config_.titles; }
    std::optional<size_t> selectedIndex() const { return selectedIndex_; }

    // The stored photographs (the form's record list, shared in place).
    const ElectricPoleInfoRecord::ImageResultList& stored() const { return stored_; }
    void setStored(ElectricPoleInfoRecord::ImageResultList list);
    // The slot of each stored photograph, by the slot rule.
    void initArrIndex();
    // Puts the stored photographs into their slots: each address is
    // resolved and downloaded; a failure shows "error". A download ending
    // after its photograph was removed changes nothing.
    void loadStoredPhotos();

    // The user taps slot n: an empty slot opens the camera, a filled one
    // shows its picture.
    void tapSlot(size_t slot);
    // A new photograph in slot n; it replaces the stored one shown there.
    void placePhoto(size_t slot, const std::shared_ptr<PhotoUpload>& photo);
    // The slot's delete button.
    void deleteImage(size_t slot);
    // The photographs waiting for upload, in slot order.
    std::vector<std::shared_ptr<PhotoUpload>> waitingPhotos() const;
    bool hasPhoto() const;
    // The upload queue stored the photograph under the file key: it becomes
    // a stored photograph of its slot (stored entry, arrIndex entry, no
    // longer waiting). A photograph of no slot changes nothing.
    void photoStored(const std::shared_ptr<PhotoUpload>& photo, const std::string& fileKey);
    // All slots empty, arrIndex emptied (the stored list is left to its
    // owner).
    void reset();

    // The slot label of a slot ("" for none).
    std::string labelOf(size_t slot) const;

    // ---- Collection answers ----------------------------------------------
    NSInteger numberOfItemsInSection(const std::shared_ptr<UICollectionView>&, NSInteger) override;
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(const std::shared_ptr<UICollectionView>& collectionView,
                                                                 const NSIndexPath& indexPath) override;
    void didSelectItemAtIndexPath(const std::shared_ptr<UICollectionView>&, const NSIndexPath& indexPath) override;
    std::optional<CGSize> sizeForItemAtIndexPath(const std::shared_ptr<UICollectionView>&,
                                                 const NSIndexPath&) override;

    // ---- Camera -----------------------------------------------------------
    void imagePickerController(const std::shared_ptr<UIImagePickerController>& picker,
                               const UIImagePickerMediaInfo& didFinishPickingMediaWithInfo) override;
    void imagePickerControllerDidCancel(const std::shared_ptr<UIImagePickerController>& picker) override;

    // ---- Library ----------------------------------------------------------
    // Every chosen photograph (300 x 300, JPEG at 0.7) lands in the selected
    // slot, so the last one delivered stays.
    void qb_imagePickerController(const std::shared_ptr<QBImagePickerController>& picker,
                                  const std::vector<PHAsset>& didFinishPickingAssets) override;

private:
    std::optional<size_t> slotOfStored(size_t index) const;
    void removeStoredShownIn(size_t slot);
    void redraw(size_t slot);

    Config config_;
    std::weak_ptr<UIViewController> host_;
    std::shared_ptr<UICollectionView> collection_;
    std::vector<std::shared_ptr<UIImage>> arrImages_;
    std::vector<std::shared_ptr<PhotoUpload>> arrUpload_;
    std::vector<std::string> arrIndex_;
    std::optional<size_t> selectedIndex_;
    ElectricPoleInfoRecord::ImageResultList stored_;
};
