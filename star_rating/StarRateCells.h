// The row cells of the POP star rating, each laid out as its nib:
//   MainPOPStarRateTableViewCell  a row of the two rating lists
//   AttributeRateCell             a criterion: its switch, title and photo
//                                 area (photo, camera icon, delete button)
//   AttributeRateOtherCell        a free-text item of step 5: title and
//                                 comment view
// The cells hold no logic: the screens fill, show, hide and wire them.
#pragma once

#include <memory>

#include "foundation/controls/CustomControls.h"
#include "platform/ui/UIKit.h"

// The constructor creates each part and there is no setter, so the list screen uses the getters'
// results without null checks. Cells are reused, so whoever fills one must set again whatever
// differs between rows, such as the status colour and the location button's target.
class MainPOPStarRateTableViewCell : public UITableViewCell {
public:
    // Serves as nib name, reuse identifier and class name at once. The list screen registers and
    // dequeues under this constant, and the two must agree or no cell of this class comes back.
    static constexpr const char* kNibName = "MainPOPStarRateTableViewCell";
    MainPOPStarRateTableViewCell();
    std::string className() const override { return kNibName; }

    std::shared_ptr<UILabel> lblPOP() const { return lblPOP_; }
    std::shared_ptr<UILabel> lblCode() const { return lblCode_; }
    std::shared_ptr<UILabel> lblTime() const { return lblTime_; }
    std::shared_ptr<UILabel> lblType() const { return lblType_; }
    std::shared_ptr<UILabel> lblObserver() const { return lblObserver_; }
    std::shared_ptr<UILabel> lblStatus() const { return lblStatus_; }
    std::shared_ptr<UILabel> lblPhone() const { return lblPhone_; }
    // Carries the index path of its row, which the list screen sets at each fill and reads back on
    // a tap.
    std::shared_ptr<CustomButton> btnLocation() const { return btnLocation_; }
    std::shared_ptr<UIButton> TouchUpInside() const { return TouchUpInside_; }
    std::shared_ptr<UIImageView> imgChecklist() const { return imgChecklist_; }
    std::shared_ptr<UIImageView> imgStatus() const { return imgStatus_; }

private:
    std::shared_ptr<UILabel> lblPOP_, lblCode_, lblTime_, lblType_, lblObserver_, lblStatus_, lblPhone_;
    std::shared_ptr<CustomButton> btnLocation_;
    std::shared_ptr<UIButton> TouchUpInside_;
    std::shared_ptr<UIImageView> imgChecklist_, imgStatus_;
};

// The parts live at two levels: the photo and the camera icon are inside viewContainImageRate,
// while the title, switch and delete button sit directly in the content view. The title's height
// is also held as a constraint, so a screen can change it by its constant.
class AttributeRateCell : public UITableViewCell {
public:
    static constexpr const char* kNibName = "AttributeRateCell";
    AttributeRateCell();
    std::string className() const override { return kNibName; }

    std::shared_ptr<CusSwitch> switch_status() const { return switch_status_; }
    // This and the setters below replace just the pointer held by the cell. The view that the
    // constructor added stays in the view tree, so a caller that swaps a part must swap it there
    // as well.
    void setSwitch_status(std::shared_ptr<CusSwitch> v) { switch_status_ = std::move(v); }
    std::shared_ptr<UILabel> lb_title() const { return lb_title_; }
    void setLb_title(std::shared_ptr<UILabel> v) { lb_title_ = std::move(v); }
    std::shared_ptr<UIImageView> imageRate() const { return imageRate_; }
    void setImageRate(std::shared_ptr<UIImageView> v) { imageRate_ = std::move(v); }
    std::shared_ptr<NSLayoutConstraint> height_lb_title() const { return height_lb_title_; }
    void setHeight_lb_title(std::shared_ptr<NSLayoutConstraint> v) { height_lb_title_ = std::move(v); }
    std::shared_ptr<UIView> viewContainImageRate() const { return viewContainImageRate_; }
    void setViewContainImageRate(std::shared_ptr<UIView> v) { viewContainImageRate_ = std::move(v); }
    std::shared_ptr<UIImageView> imageCamera() const { return imageCamera_; }
    void setImageCamera(std::shared_ptr<UIImageView> v) { imageCamera_ = std::move(v); }
    std::shared_ptr<CustomButton> bt_delete() const { return bt_delete_; }
    void setBt_delete(std::shared_ptr<CustomButton> v) { bt_delete_ = std::move(v); }

private:
    std::shared_ptr<CusSwitch> switch_status_;
    std::shared_ptr<UILabel> lb_title_;
    std::shared_ptr<UIImageView> imageRate_;
    // Starts at 21, the same height as the title's frame in the constructor.
    std::shared_ptr<NSLayoutConstraint> height_lb_title_;
    // Parent of imageRate_ and imageCamera_: hiding it hides both of them, but not bt_delete_,
    // which has to be hidden separately.
    std::shared_ptr<UIView> viewContainImageRate_;
    std::shared_ptr<UIImageView> imageCamera_;
    std::shared_ptr<CustomButton> bt_delete_;
};

// Has neither a switch nor a photo area. Its two constraints are kept so that a screen can alter
// the title's height and the margin under the comment view after the cell is built.
class AttributeRateOtherCell : public UITableViewCell {
public:
    static constexpr const char* kNibName = "AttributeRateOtherCell";
    AttributeRateOtherCell();
    std::string className() const override { return kNibName; }

    std::shared_ptr<UILabel> lb_title() const { return lb_title_; }
    void setLb_title(std::shared_ptr<UILabel> v) { lb_title_ = std::move(v); }
    std::shared_ptr<UITextView> tv_comment() const { return tv_comment_; }
    void setTv_comment(std::shared_ptr<UITextView> v) { tv_comment_ = std::move(v); }
    std::shared_ptr<NSLayoutConstraint> margin_bottom_tv_comment() const { return margin_bottom_tv_comment_; }
    // As with the other setters, a new constraint stored here is not added to the content view,
    // and the one already there stays in force.
    void setMargin_bottom_tv_comment(std::shared_ptr<NSLayoutConstraint> v) { margin_bottom_tv_comment_ = std::move(v); }
    std::shared_ptr<NSLayoutConstraint> height_lb_title() const { return height_lb_title_; }
    void setHeight_lb_title(std::shared_ptr<NSLayoutConstraint> v) { height_lb_title_ = std::move(v); }

private:
    std::shared_ptr<UILabel> lb_title_;
    std::shared_ptr<UITextView> tv_comment_;
    // Starts with a constant of 0.
    std::shared_ptr<NSLayoutConstraint> margin_bottom_tv_comment_;
    std::shared_ptr<NSLayoutConstraint> height_lb_title_;
};
