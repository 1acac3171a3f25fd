// The rows of a server-defined outside-plant checklist table, one per
// criterion (PeripheralMaintenanceModel):
//
//   AttributeNgoaiViCell        a text criterion (type "3"): a title that
//                               unfolds to its full length on a tap and a
//                               one-line note written back into the
//                               criterion (at most 255 characters, blanks
//                               at the ends trimmed); other types not shown.
//   AttributeNgoaiViImagesCell  a criterion with photographs: type "1" a
//                               status switch and a strip of photo slots
//                               shown while the criterion is not in order
//                               (switching to in order empties every slot,
//                               keeping its label); type "2" the strip only.
//   CollectionImgCell           one photo slot of the strip: a stored
//                               photograph (a full address, or a file key
//                               looked up once), a new one, or empty (a tap
//                               opens the camera while the checklist may be
//                               edited).
//
// The criterion objects are the only state: rows and slots change them and
// the step's list in place.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/controls/CustomControls.h"
#include "outside_plant/td_checklist/NgoaiViRecords.h"
#include "platform/media/ImagePicker.h"
#include "platform/ui/UIKit.h"

class NSLayoutConstraint;
class UIImage;

using CriterionList = std::vector<std::shared_ptr<PeripheralMaintenanceModel>>;

class AttributeNgoaiViCell : public UITableViewCell, public UITextFieldDelegate, public UIGestureRecognizerDelegate {
public:
    static constexpr const char* kNibName = "AttributeNgoaiViCell";
    static constexpr const char* kTooLongMessage = "Tối đa 255 Ký tự";

    AttributeNgoaiViCell();
    std::string className() const override { return kNibName; }

    std::shared_ptr<UILabel> lb_title() const { return lb_title_; }
    std::shared_ptr<UITextField> txtNote() const { return txtNote_; }
    std::shared_ptr<NSLayoutConstraint> height_lb_title() const { return height_lb_title_; }
    std::shared_ptr<UIView> saparatorView() const { return saparatorView_; }
    const std::string& deviceLocation() const { return deviceLocation_; }
    void setDeviceLocation(const std::string& v) { deviceLocation_ = v; }
    const std::string& toolName() const { return toolName_; }
    void setToolName(const std::string& v) { toolName_ = v; }
    std::shared_ptr<PeripheralMaintenanceModel> data() const { return data_; }
    CriterionList& lstParent() { return lstParent_; }
    bool isEdit() const { return isEdit_; }

    // Whether the checklist may be changed: always in an ad-hoc survey,
    // else the holder's flag, read now.
    void awakeFromNib() override;
    virtual void bindingData(const std::shared_ptr<UIViewController>& parent,
                             const std::shared_ptr<PeripheralMaintenanceModel>& data, const NSIndexPath& indexPath);
    void initControl();
    // Full title longer than a line: its rows at 21 points each; else one
    // line at 31.
    static void setNumLineLable(const std::shared_ptr<UILabel>& label,
                                const std::shared_ptr<NSLayoutConstraint>& heightConstant,
                                const std::shared_ptr<PeripheralMaintenanceModel>& data);
    void addGusTitle(const std::shared_ptr<UILabel>& label, const std::shared_ptr<PeripheralMaintenanceModel>& data,
                     const NSIndexPath& indexPath);
    virtual void expandFullTitle(const std::shared_ptr<CusGesture>& gesture);
    // Rows of a criterion of another type than "1", "2", "3": 0.
    static CGFloat heightCell(const CriterionList& list, const NSIndexPath& indexPath);

    bool textFieldShouldReturn(const std::shared_ptr<UITextField>& field) override;
    using UITextFieldDelegate::textFieldDidEndEditing;
    void textFieldDidEndEditing(const std::shared_ptr<UITextField>& field) override;

protected:
    std::shared_ptr<UITableView> owningTable() const;

    std::shared_ptr<UILabel> lb_title_;
    std::shared_ptr<UITextField> txtNote_;
    std::shared_ptr<NSLayoutConstraint> height_lb_title_;
    std::shared_ptr<UIView> saparatorView_;
    std::string deviceLocation_, toolName_;
    std::shared_ptr<PeripheralMaintenanceModel> data_;
    CriterionList lstParent_;
    bool isEdit_ = true;
    std::shared_ptr<CusGesture> titleGesture_;
};

class AttributeNgoaiViImagesCell : public AttributeNgoaiViCell,
                                   public UICollectionViewDataSource,
                                   public UICollectionViewDelegate {
public:
    static constexpr const char* kNibName = "AttributeNgoaiViImagesCell";

    AttributeNgoaiViImagesCell();
    std::string className() const override { return kNibName; }

    std::shared_ptr<UILabel> lblTitle_child() const { return lblTitle_child_; }
    std::shared_ptr<NSLayoutConstraint> height_lb_title_child() const { return height_lb_title_child_; }
    std::shared_ptr<CusSwitch> swStratus_child() const { return swStratus_child_; }
    std::shared_ptr<UIView> saparatorView_child() const { return saparatorView_child_; }
    std::shared_ptr<UICollectionView> clvImg() const { return clvImg_; }
    bool showLbImg() const { return showLbImg_; }
    void setShowLbImg(bool v) { showLbImg_ = v; }

    using AttributeNgoaiViCell::bindingData;
    void bindingData(const std::shared_ptr<UIViewController>& parent, const CriterionList& lstParent,
                     const std::shared_ptr<PeripheralMaintenanceModel>& data, const NSIndexPath& indexPath);
    void switch_status_valueChanged(const std::shared_ptr<CusSwitch>& sender);
    void initColectionView();
    void expandFullTitle(const std::shared_ptr<CusGesture>& gesture) override;

    NSInteger numberOfItemsInSection(const std::shared_ptr<UICollectionView>& collectionView,
                                     NSInteger section) override;
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(const std::shared_ptr<UICollectionView>& collectionView,
                                                                 const NSIndexPath& indexPath) override;
    std::optional<CGSize> sizeForItemAtIndexPath(const std::shared_ptr<UICollectionView>& collectionView,
                                                 const NSIndexPath& indexPath) override;
    std::optional<UIEdgeInsets> insetForSectionAtIndex(const std::shared_ptr<UICollectionView>& collectionView,
                                                       NSInteger section) override;

private:
    void replaceInParent(const std::shared_ptr<PeripheralMaintenanceModel>& criterion);

    std::shared_ptr<UILabel> lblTitle_child_;
    std::shared_ptr<NSLayoutConstraint> height_lb_title_child_;
    std::shared_ptr<CusSwitch> swStratus_child_;
    std::shared_ptr<UIView> saparatorView_child_;
    std::shared_ptr<UICollectionView> clvImg_;
    bool showLbImg_ = false;
    NSInteger row_ = 0;
};

class CollectionImgCell : public UICollectionViewCell, public UIImagePickerControllerDelegate {
public:
    static constexpr const char* kNibName = "CollectionImgCell";

    CollectionImgCell();
    std::string className() const override { return kNibName; }

    std::shared_ptr<UILabel> lblTitle() const { return lblTitle_; }
    std::shared_ptr<NSLayoutConstraint> lbltitle_height() const { return lbltitle_height_; }
    std::shared_ptr<UIView> viewContainImage() const { return viewContainImage_; }
    std::shared_ptr<UIImageView> imageRate() const { return imageRate_; }
    std::shared_ptr<UIImageView> imageCamera() const { return imageCamera_; }
    std::shared_ptr<CustomButton> btn_delete() const { return btn_delete_; }
    const CriterionPhoto& data() const { return data_; }
    std::shared_ptr<PeripheralMaintenanceModel> parentData() const { return parentData_; }
    void setDeviceLocation(const std::string& v) { deviceLocation_ = v; }
    void setToolName(const std::string& v) { toolName_ = v; }
    void setShowLbImg(bool v) { showLbImg_ = v; }
    bool isEdit() const { return isEdit_; }

    void awakeFromNib() override;
    void bindingData(const std::shared_ptr<PeripheralMaintenanceModel>& parentData, const CriterionPhoto& data,
                     const NSIndexPath& indexPath);
    void bindingImg();
    void configImg(const std::shared_ptr<UIImage>& image);
    void showCamera();
    void imagePickerController(const std::shared_ptr<UIImagePickerController>& picker,
                               const UIImagePickerMediaInfo& info) override;
    void imagePickerControllerDidCancel(const std::shared_ptr<UIImagePickerController>& picker) override;
    void displayImages(const std::string& localIdentifier);
    void deleteImage();
    // The name part of a new photograph: the TD name, or the maintenance
    // code when that is blank, or in an ad-hoc survey the checklist name;
    // "/" as "@".
    static std::string objectName();
    // The stamp of a camera photograph: the same name before "/" is
    // replaced.
    static std::string stampText();

private:
    std::weak_ptr<CollectionImgCell> weakSlot() { return std::static_pointer_cast<CollectionImgCell>(shared_from_this()); }
    void loadInto(const std::shared_ptr<ImageInfoModel>& entry, const std::string& address, bool placeholderOnFailure);
    void replaceEntry(const CriterionPhoto& entry);

    std::shared_ptr<UILabel> lblTitle_;
    std::shared_ptr<NSLayoutConstraint> lbltitle_height_;
    std::shared_ptr<UIView> viewContainImage_;
    std::shared_ptr<UIImageView> imageRate_;
    std::shared_ptr<UIImageView> imageCamera_;
    std::shared_ptr<CustomButton> btn_delete_;
    std::shared_ptr<UIImage> errorImage_;
    CriterionPhoto data_;
    std::shared_ptr<PeripheralMaintenanceModel> parentData_;
    std::string deviceLocation_, toolName_;
    bool showLbImg_ = false;
    bool isEdit_ = true;
    std::optional<NSIndexPath> currentImageIndex_;
    NSIndexPath index_{0, 0};
};

// Registers the three cells by nib name.
void registerAttributeNgoaiViCells();
