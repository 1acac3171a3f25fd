// The photo-slot grid of the wizards' step screens: a fixed list of slots,
// each with a caption and a label key, showing the stored photograph of the
// step record or a new one taken with the camera or chosen from the library.
//
//   arrTitle    the captions, in slot order
//   arrImages   the picture shown per slot, or none (the empty marker)
//   arrUpload   the new photograph per slot (PhotoUpload), or none
//   arrIndex    parallel to the record's uploaded-photo list: the slot
//               ("0", "1", …) showing each stored photograph, "" for one
//               whose label is none of the step's
//
// A new photograph in a slot drops the slot's stored photograph from the
// record at once; deleting a slot does the same. The screen that owns the
// grid presents the camera and library pickers and hands their results on
// (cameraFinished, libraryFinished).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "checklists/hub/ChecklistHolder.h"
#include "platform/media/ImagePicker.h"
#include "platform/ui/UIKit.h"

class BasePOPViewController;
class UIImage;

struct PhotoSlot {
    std::string caption;
    std::string label;
    bool required = false;
};

class PhotoSlotGrid : public UICollectionViewDataSource,
                      public UICollectionViewDelegate,
                      public std::enable_shared_from_this<PhotoSlotGrid> {
public:
    static constexpr const char* kCellIdentifier = "IMAGE_CELL";
    static constexpr const char* kToolName = "VIZuv";

    // How the grid names, stamps and restores photographs.
    struct Strategies {
        // The middle part of a new photograph's name (the step's imgName).
        std::function<std::string()> nameData;
        // The stamp's first line and position line of a camera photograph.
        std::function<std::string()> stampText;
        std::function<std::string()> stampLocation;
        // The address of a stored file key, or none when it cannot be had
        // (the lookup then counts as handled).
        std::function<void(const std::shared_ptr<ImageResult>& photo,
                           std::function<void(std::optional<std::string> address)> completion)>
            lookup;
        // Headers of every download of a stored photograph.
        std::function<std::vector<std::pair<std::string, std::string>>()> downloadHeaders;
        // Points added to the cells' height.
        float extraCellHeight = 0;
        // The captions' font size ("Arial").
        CGFloat captionFontSize = 16;
        // When set, the name every photograph placed in a slot takes.
        std::function<std::string()> photoName;
        // Every stored photograph, links and bare names alike, is resolved
        // through `lookup` (no entry is taken as an address itself).
        bool resolvesEveryEntry = false;
        // An empty slot opens the camera at once (no source sheet); the
        // host is then the camera's delegate.
        bool cameraOnly = false;
        // Called after a slot got a new photograph or was emptied.
        std::function<void(size_t slot)> changed;
    };

    // The record's uploaded-photo list the grid edits.
    using StoredList = std::function<std::vector<UploadedPhoto>&()>;

    PhotoSlotGrid(std::vector<PhotoSlot> slots, StoredList stored, Strategies strategies);
    // The stored-photo lookup of a screen on the hub's base: its
    // file-storage link of a key with "http://" in front (none when it
    // cannot be had).
    static void lookupThrough(Strategies& strategies, const std::weak_ptr<BasePOPViewController>& screen);

    // Shows the grid in the collection view; `host` presents the source
    // sheet, the pickers and the viewer.
    void attach(const std::shared_ptr<UICollectionView>& collectionView, const std::shared_ptr<UIViewController>& host);

    // ---- State ----------------------------------------------------------------
    const std::vector<PhotoSlot>& slots() const { return slots_; }
    const std::vector<std::string>& arrTitle() const { return arrTitle_; }
    const std::vector<std::shared_ptr<UIImage>>& arrImages() const { return arrImages_; }
    const std::vector<std::shared_ptr<PhotoUpload>>& arrUpload() const { return arrUpload_; }
    const std::vector<std::string>& arrIndex() const { return arrIndex_; }
    NSInteger selectedIndex() const { return selectedIndex_; }
    bool isFilled(size_t slot) const { return slot < arrImages_.size() && arrImages_[slot] != nullptr; }
    // The new photographs, in slot order.
    std::vector<std::shared_ptr<PhotoUpload>> newPhotos() const;
    // The cell size at this screen width: (width − 26) / 3 in single
    // precision, and 1.5 times that high (plus the extra height).
    CGSize itemSize() const;

    // ---- Operations -----------------------------------------------------------
    // Captions, empty slots, and the slot map of the stored photographs.
    void initArr();
    void initArrIndex();
    // The slot's label key; "" outside the slots.
    std::string lableImage(NSInteger slot) const;
    // Shows the stored photographs (lookups and downloads); the completion
    // gets true once every one has been handled, or at once when there is
    // none.
    void restore(std::function<void(bool done)> completion);
    // A new photograph in the slot.
    void fill(size_t slot, const std::shared_ptr<PhotoUpload>& photo);
    // Shows a new photograph already named and labelled (one the owner
    // kept from an earlier visit) in the slot; nothing is reported.
    void place(size_t slot, const std::shared_ptr<PhotoUpload>& photo);
    // Empties the slot (and drops its stored photograph).
    void deleteImage(size_t slot);
    // New photographs handed to the record that it no longer lists as new
    // have been stored since (a send filed them under the step): their
    // slots show them as stored photographs from now on.
    void settleStored(const std::vector<std::shared_ptr<PhotoUpload>>& handedOver,
                      const std::vector<std::shared_ptr<PhotoUpload>>& stillNew);

    // ---- Picker results ---------------------------------------------------------
    void cameraFinished(const std::shared_ptr<UIImagePickerController>& picker, const UIImagePickerMediaInfo& info);
    void libraryFinished(const std::shared_ptr<UIViewController>& picker, const std::vector<PHAsset>& assets);

    // ---- Grid ---------------------------------------------------------------------
    NSInteger numberOfItemsInSection(const std::shared_ptr<UICollectionView>& collectionView,
                                     NSInteger section) override;
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(const std::shared_ptr<UICollectionView>& collectionView,
                                                                 const NSIndexPath& indexPath) override;
    void didSelectItemAtIndexPath(const std::shared_ptr<UICollectionView>& collectionView,
                                  const NSIndexPath& indexPath) override;
    std::optional<CGSize> sizeForItemAtIndexPath(const std::shared_ptr<UICollectionView>& collectionView,
                                                 const NSIndexPath& indexPath) override;
    std::optional<UIEdgeInsets> insetForSectionAtIndex(const std::shared_ptr<UICollectionView>& collectionView,
                                                       NSInteger section) override;
    CGFloat minimumLineSpacingForSectionAtIndex(const std::shared_ptr<UICollectionView>& collectionView,
                                                NSInteger section) override;
    CGFloat minimumInteritemSpacingForSectionAtIndex(const std::shared_ptr<UICollectionView>& collectionView,
                                                     NSInteger section) override;

private:
    void dropStored(size_t slot);
    // Slots for the stored photographs filed after the map was made, by
    // their labels.
    void extendArrIndex();
    std::string slotOfLabel(const std::string& label) const;
    void reloadSlot(size_t slot);
    void showDownloaded(size_t entry, const std::string& address, const std::shared_ptr<size_t>& finished,
                        size_t total, const std::function<void(bool)>& completion);

    std::vector<PhotoSlot> slots_;
    StoredList stored_;
    Strategies strategies_;
    std::vector<std::string> arrTitle_;
    std::vector<std::shared_ptr<UIImage>> arrImages_;
    std::vector<std::shared_ptr<PhotoUpload>> arrUpload_;
    std::vector<std::string> arrIndex_;
    NSInteger selectedIndex_ = 0;
    std::weak_ptr<UICollectionView> collectionView_;
    std::weak_ptr<UIViewController> host_;
};
