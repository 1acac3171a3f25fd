// Steps 1 to 4 of the POP star rating: one screen made from the step's
// traits. Each lists the criteria of its groups (AttributeRateCell): a
// switch (on passes), the title (a tap shows it whole when it is longer
// than a line) and, for a failing criterion, the photo area.
//
//   switch on   status "1", score = score_high, the photo slot becomes the
//               placeholder ({"link": "", "label": "danhgia"})
//   switch off  status "0", score = score_low; the slot stays
//   photo tap   an empty slot opens the camera (rating mode); a photograph
//               opens the full-screen viewer; a stored one shows its
//               download, or "error.jpeg" when none can be had
//   camera      step 1 stamps through the central helper (512 × 512), steps
//               2 to 4 themselves (1024 × 1024, code, capture time and
//               position at (630, 900)); the photograph written to the
//               album is read back by its identifier and named
//               "IOS_StarPop_<step>_<group>_<row>_<date>_<ms>"
//   Next        every failing criterion ("0") needs a photograph in rating
//               mode ("Vui lòng cập nhật hình ảnh đánh giá khi tiêu chí bị
//               đánh giá không đạt"); then the step's new photographs and
//               its score (the sum of the criteria's scores, truncated) go
//               into the rating state and the next step (made once) is
//               pushed.
// Outside rating mode the switches are disabled, nothing is taken or
// deleted and no photograph is required.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "foundation/controls/CustomControls.h"
#include "platform/location/Location.h"
#include "platform/media/ImagePicker.h"
#include "platform/ui/UIKit.h"
#include "star_rating/StarCriteriaStepViewController.h"
#include "star_rating/StarPopRecords.h"

class AttributeRateCell;
class PhotoUpload;

struct StarStepTraits {
    int step = 1;
    std::string nibName;
    std::string title;
    std::string nextNib;
    // A title longer than this many characters takes more than a line; 0:
    // the screen's characters per line.
    size_t fixedLineLength = 0;

    // The step's traits, 1 to 4.
    static const StarStepTraits& of(int step);
};

class POPStarRateStepViewController : public StarCriteriaStepViewController,
                                      public UIImagePickerControllerDelegate,
                                      public CLLocationManagerDelegate {
public:
    static constexpr const char* kPhotoMessage =
        "Vui lòng cập nhật hình ảnh đánh giá khi tiêu chí bị đánh giá không đạt";
    static constexpr const char* kNoLocationPhotoMessage =
        "Hình ảnh không thể sử dụng.Vui lòng bật định vị của bạn để chụp hình!";
    static constexpr const char* kLeaveMessage = "Chưa lưu dữ liệu. Vẫn tiếp tục ?";
    static constexpr const char* kToolName = "StarPop";

    explicit POPStarRateStepViewController(int step);
    const StarStepTraits& traits() const { return traits_; }

    std::shared_ptr<CLLocationManager> locationManager() const { return locationManager_; }
    const NSIndexPath& currentImageIndex() const { return currentImageIndex_; }
    std::shared_ptr<UIBarButtonItem> nextButton() const { return nextButton_; }
    std::shared_ptr<UIViewController> nextStep() const { return nextStep_; }
    StarGroupList& groups();

    // ---- Life cycle ---------------------------------------------------------------
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void setupMenuBarButtonItems();
    void backButtonPressed();
    void rightSideMenuButtonPressed();

    // ---- Table ----------------------------------------------------------------------
    NSInteger numberOfSectionsInTableView(const std::shared_ptr<UITableView>& tableView) override;
    std::optional<std::string> titleForHeaderInSection(const std::shared_ptr<UITableView>& tableView,
                                                       NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                    const NSIndexPath& indexPath) override;
    // The height of a row (see the criterion's flags and title).
    CGFloat rowHeight(const ParentAttributeRateModel& group, size_t row) const;
    // Whether the title takes more than one line on this step.
    bool isLongTitle(const std::string& title) const;

    // ---- Row actions --------------------------------------------------------------------
    void switch_status_valueChanged(const std::shared_ptr<CusSwitch>& sender) override;
    void expandFullTitle(const NSIndexPath& indexPath);
    void showCamera(const NSIndexPath& indexPath);
    void deleteImage(const std::shared_ptr<CustomButton>& sender);

    // ---- Camera ---------------------------------------------------------------------------
    void imagePickerController(const std::shared_ptr<UIImagePickerController>& picker,
                               const UIImagePickerMediaInfo& info) override;
    void imagePickerControllerDidCancel(const std::shared_ptr<UIImagePickerController>& picker) override;
    // The stamped photograph has been written to the album (or failed to be).
    void didFinishSavingWithError(const std::optional<NSError>& error, const std::string& localIdentifier);
    void displayImages(const std::string& localIdentifier);
    // The photograph just written to the album, read back by its identifier
    // and attached to the row of the last photo tap.
    void getAssetsFromLibrary(const std::string& localIdentifier);
    // The last position as "(%f, %f)".
    std::string deviceLocation() const;

    // ---- Next ----------------------------------------------------------------------------------
    void saveData();

private:
    std::weak_ptr<POPStarRateStepViewController> weakStep() { return sharedAs<POPStarRateStepViewController>(); }
    StarGroupList& criteriaGroups() override { return groups(); }
    void reloadRow(const NSIndexPath& indexPath);
    void openCamera();
    void showFullScreen(const std::shared_ptr<UIImage>& image);
    void showStoredPhoto(const std::shared_ptr<AttributeRateCell>& cell, const StarPhotoSlot& slot,
                         const NSIndexPath& indexPath);
    void attachPhoto(const std::shared_ptr<PhotoUpload>& photo);

    const StarStepTraits& traits_;
    NSIndexPath currentImageIndex_{0, 0};
    std::shared_ptr<UIBarButtonItem> nextButton_;
    std::shared_ptr<UIViewController> nextStep_;
};

class POPStarRateStep1ViewController : public POPStarRateStepViewController {
public:
    POPStarRateStep1ViewController() : POPStarRateStepViewController(1) {}
    std::shared_ptr<UIViewController> popStarRateStep2() const { return nextStep(); }
};
class POPStarRateStep2ViewController : public POPStarRateStepViewController {
public:
    POPStarRateStep2ViewController() : POPStarRateStepViewController(2) {}
    std::shared_ptr<UIViewController> popStarRateStep3() const { return nextStep(); }
};
class POPStarRateStep3ViewController : public POPStarRateStepViewController {
public:
    POPStarRateStep3ViewController() : POPStarRateStepViewController(3) {}
    std::shared_ptr<UIViewController> popStarRateStep4() const { return nextStep(); }
};
class POPStarRateStep4ViewController : public POPStarRateStepViewController {
public:
    POPStarRateStep4ViewController() : POPStarRateStepViewController(4) {}
    std::shared_ptr<UIViewController> popStarRateStep5() const { return nextStep(); }
};
