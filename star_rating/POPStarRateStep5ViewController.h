// Step 5 of the POP star rating, "IV. Các lỗi bị trừ điểm": the deduction
// criteria (a switch each, no photographs), the free-text group (the third),
// the total of the five steps and its stars.
//
//   score    step 5 = the criteria's scores summed and truncated; the total
//            = the five step scores, shown as " %.f điểm"; stars: 500 or
//            more 5, 480 4, 450 3, 400 2, less 1
//   update   (rating mode) after 0.3 s: the rating's photographs not sent
//            yet (steps 1 to 4) go through the photo queue with a progress
//            bar; each one stored is filed into its criterion (its slot
//            holds the link) and leaves the step's list of new photographs;
//            when none is left the document is posted. A photograph that
//            fails stops the run with one alert and nothing is posted, so
//            pressing again sends only what is left. Code "0" clears the
//            rating state and shows the success dialog (back to the list);
//            another code or a transport failure shows its alert and the
//            screen keeps the rating.
//   next     (read-only) step 6; (observer confirmation) the observer's
//            confirmation; each made once.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/controls/CustomControls.h"
#include "platform/location/Location.h"
#include "platform/ui/UIKit.h"
#include "star_rating/StarCriteriaStepViewController.h"
#include "star_rating/StarPopRecords.h"

class UploadImageQueueStarPop;

class AttributeRateOtherCell;

class POPStarRateStep5ViewController : public StarCriteriaStepViewController, public UITextViewDelegate {
public:
    static constexpr const char* kNibName = "POPStarRateStep5ViewController";
    static constexpr const char* kUploadFailed = "Upload hình thất bại!";

    POPStarRateStep5ViewController();
    ~POPStarRateStep5ViewController() override;

    std::shared_ptr<UIButton> bt_Update() const { return bt_Update_; }
    std::shared_ptr<UIView> starRateView() const { return starRateView_; }
    std::shared_ptr<UILabel> lb_totalScrore() const { return lb_totalScrore_; }
    std::shared_ptr<UploadImageQueueStarPop> uploadImageQueueStarPop() const { return uploadImageQueueStarPop_; }
    std::shared_ptr<UIViewController> popStarRateStep6() const { return popStarRateStep6_; }
    std::shared_ptr<UIViewController> popStarRateStep6Confirm() const { return popStarRateStep6Confirm_; }
    std::shared_ptr<UIBarButtonItem> backButton() const { return backButton_; }

    // The process's one queue.
    static std::shared_ptr<UploadImageQueueStarPop> createUploadQueueStarPop();
    // Stars for a total.
    static int starsForTotal(double total);
    // " %.f điểm".
    static std::string totalText(double total);

    // ---- Life cycle ------------------------------------------------------------------
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    // The free-text view keeps above the keyboard: its bottom margin takes
    // the keyboard's height and the table scrolls; both come back after.
    void keyboardWillShow(const NSNotification& notification);
    void keyboardWillHide(const NSNotification& notification);
    void setupMenuBarButtonItems();
    void rightSideMenuButtonPressed();

    // ---- Table --------------------------------------------------------------------------
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                    const NSIndexPath& indexPath) override;
    static CGFloat rowHeight(const ParentAttributeRateModel& group, size_t groupIndex, size_t row);

    // ---- Actions --------------------------------------------------------------------------
    void switch_status_valueChanged(const std::shared_ptr<CusSwitch>& sender) override;
    void expandFullTitle(const NSIndexPath& indexPath);
    void textViewDidChange(const std::shared_ptr<UITextView>& textView) override;
    void showResultRating();
    void saveData();
    double sumScore();
    void bt_Update_touchUpInside();
    void uploadImage();
    void initArrUrl();
    static void replaceLinkUploadedImage(StarGroupList& groups, int32_t section, int32_t row,
                                         const std::shared_ptr<LinkImageModel>& link);
    std::string createJSON();
    static nlohmann::ordered_json createStepDict(const StarGroupList& groups, const std::string& title);
    void uploadAllInfo();

private:
    // The rating under way: its outcome and its end go through it.
    Submission::Handle submission_;
    std::weak_ptr<POPStarRateStep5ViewController> weakStep5() { return sharedAs<POPStarRateStep5ViewController>(); }
    StarGroupList& criteriaGroups() override;
    void photoStored(const std::string& step, const std::string& fileKey, const std::string& label, int32_t section,
                     int32_t row);

    // The free-text cell prepared last.
    std::weak_ptr<AttributeRateOtherCell> lastOtherCell_;
    std::shared_ptr<UIButton> bt_Update_;
    std::shared_ptr<UIView> starRateView_;
    std::shared_ptr<UILabel> lb_totalScrore_;
    std::shared_ptr<UploadImageQueueStarPop> uploadImageQueueStarPop_;
    std::shared_ptr<UIViewController> popStarRateStep6_, popStarRateStep6Confirm_;
    std::shared_ptr<UIBarButtonItem> backButton_, nextButton_;
    // Which free-text item each comment view shows.
    std::map<const UITextView*, NSIndexPath> commentRows_;
    size_t photosTotal_ = 0;
    bool documentSent_ = false;
    // A transport failure reports twice: the first report shows the outcome.
    bool photoFailureShown_ = false;
};
