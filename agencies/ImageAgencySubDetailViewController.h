// Page 1 of the agency detail: the agency's two photograph slots, "Hình 1"
// (label "image1") and "Hình 2" ("image2"). It restores the stored photos of
// an agency just tapped on the map (once per tap), fills an empty slot with
// a stamped camera photo and empties a slot. The detail reads arrUpload
// (the new photos) and the open agency's images (the stored ones, with an
// empty marker where a stored photo was removed) when it saves.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "agencies/BaseAgencyViewController.h"
#include "platform/media/ImagePicker.h"

class PhotoUpload;
class ImageCollectionViewCell;
class CLLocationManager;

class ImageAgencySubDetailDelegate {
public:
    virtual ~ImageAgencySubDetailDelegate() = default;
    virtual void CancleButton() = 0;
    virtual void conformAction() = 0;
    virtual void checkValidationUploadWithActionType(const std::string& actionType) = 0;
};

class ImageAgencySubDetailViewController : public BaseAgencyViewController,
                                           public UICollectionViewDataSource,
                                           public UICollectionViewDelegate,
                                           public UIImagePickerControllerDelegate {
public:
    static constexpr size_t kSlotCount = 2;
    static constexpr const char* kCellIdentifier = "ImageCollectionViewCell";

    ImageAgencySubDetailViewController();
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    std::string screenName() const override { return "ImageAgencySubDetailViewController"; }

    uint64_t index() const { return index_; }
    void setIndex(uint64_t index) { index_ = index; }
    const std::string& actionType() const { return actionType_; }
    void setActionType(const std::string& type) { actionType_ = type; }
    void setImageAgencySubDetailDelegate(std::weak_ptr<ImageAgencySubDetailDelegate> d) { delegate_ = std::move(d); }

    const std::shared_ptr<UIButton>& cancleButton() const { return cancleButton_; }
    const std::shared_ptr<UIButton>& conformButton() const { return conformButton_; }
    const std::shared_ptr<UICollectionView>& imageCollectionView() const { return imageCollectionView_; }
    const std::vector<std::shared_ptr<PhotoUpload>>& arrUpload() const { return arrUpload_; }
    const std::vector<std::shared_ptr<UIImage>>& arrImages() const { return arrImages_; }
    const std::vector<std::string>& arrTitle() const { return arrTitle_; }
    const std::vector<std::string>& arrIndex() const { return arrIndex_; }
    const std::string& token() const { return token_; }

    static std::string labelImageWithSelectedIndex(size_t slot);

    void loadData();
    void getData();
    void getImageWithId(const std::string& fileId, std::function<void(const std::shared_ptr<UIImage>&)> completion);
    // A photo placed in the selected slot.
    void displayImages(const std::shared_ptr<PhotoUpload>& photo);
    // The same for a given slot.
    void placePhoto(size_t slot, const std::shared_ptr<PhotoUpload>& photo);
    void deleteImage(size_t slot);
    // The photo was stored by a save: it leaves arrUpload.
    void photoStored(const std::string& label);

    // ---- Collection and camera ---------------------------------------------------
    NSInteger numberOfItemsInSection(const std::shared_ptr<UICollectionView>&, NSInteger) override {
        return static_cast<NSInteger>(arrImages_.size());
    }
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(const std::shared_ptr<UICollectionView>& collectionView,
                                                                 const NSIndexPath& indexPath) override;
    void didSelectItemAtIndexPath(const std::shared_ptr<UICollectionView>& collectionView,
                                  const NSIndexPath& indexPath) override;
    void imagePickerController(const std::shared_ptr<UIImagePickerController>& picker,
                               const UIImagePickerMediaInfo& info) override;
    void imagePickerControllerDidCancel(const std::shared_ptr<UIImagePickerController>& picker) override;

private:
    std::string positionText() const;
    void reloadSlot(size_t slot);
    void tellChange();

    uint64_t index_ = 1;
    std::string actionType_;
    std::weak_ptr<ImageAgencySubDetailDelegate> delegate_;
    std::shared_ptr<UIButton> cancleButton_;
    std::shared_ptr<UIButton> conformButton_;
    std::shared_ptr<UICollectionView> imageCollectionView_;
    std::vector<std::shared_ptr<UIImage>> arrImages_;
    std::vector<std::shared_ptr<PhotoUpload>> arrUpload_;
    std::vector<std::string> arrTitle_;
    std::vector<std::string> arrIndex_;
    size_t selectedIndex_ = 0;
    std::shared_ptr<CLLocationManager> locationManager_;
    std::string token_;
};
