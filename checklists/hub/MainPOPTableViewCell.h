// The row cell of the checklist hub (nib "MainPOPTableViewCell").
#pragma once

#include <memory>

#include "foundation/controls/CustomControls.h"
#include "platform/ui/UIKit.h"

// Holds the row's labels, images and buttons, which the constructor creates once and the getters
// hand out as shared pointers. They are therefore set as soon as the cell exists, and there is no
// setter to replace one. The hub registers the cell with kNibName as both nib name and reuse
// identifier, so a change of that text must reach the screen factory's registration too.
class MainPOPTableViewCell : public UITableViewCell {
public:
    static constexpr const char* kNibName = "MainPOPTableViewCell";
    MainPOPTableViewCell();

    std::shared_ptr<UILabel> lblPOP() const { return lblPOP_; }
    std::shared_ptr<UILabel> lblCode() const { return lblCode_; }
    std::shared_ptr<UILabel> lblTime() const { return lblTime_; }
    std::shared_ptr<UILabel> lblType() const { return lblType_; }
    std::shared_ptr<UILabel> lblStatus() const { return lblStatus_; }
    std::shared_ptr<CustomButton> btnLocation() const { return btnLocation_; }
    std::shared_ptr<UIButton> TouchUpInside() const { return TouchUpInside_; }
    std::shared_ptr<UIImageView> imgChecklist() const { return imgChecklist_; }
    std::shared_ptr<UIImageView> imgStatus() const { return imgStatus_; }
    std::string className() const override { return "MainPOPTableViewCell"; }

private:
    std::shared_ptr<UILabel> lblPOP_, lblCode_, lblTime_, lblType_, lblStatus_;
    std::shared_ptr<CustomButton> btnLocation_;
    std::shared_ptr<UIButton> TouchUpInside_;
    std::shared_ptr<UIImageView> imgChecklist_, imgStatus_;
};
