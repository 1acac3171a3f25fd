// The row of both outside-plant task lists (nib "MainNgoaiViCell"): the
// object's title and name, the task's code, time and type, and its status
// coloured by the tab shown (1 not done, 2 done, 3 waiting for upload). The
// location button (hidden in tab 3 and on cable and manhole rows) and the
// delete button (tab 3 only) hand the row back to the list.
#pragma once

#include <memory>
#include <string>

#include "foundation/controls/CustomControls.h"
#include "objects/CheckListRecord.h"
#include "platform/ui/UIKit.h"

class MainNgoaiViCellDelegate {
public:
    virtual ~MainNgoaiViCellDelegate() = default;
    virtual void mainCellLocation(const std::shared_ptr<CheckListRecord>& /*row*/) {}
    virtual void mainCellDelete(const std::shared_ptr<CheckListRecord>& /*row*/) {}
};

class MainNgoaiViCell : public UITableViewCell {
public:
    static constexpr const char* kNibName = "MainNgoaiViCell";
    MainNgoaiViCell();
    std::string className() const override { return kNibName; }

    // What a row of that tab and status shows.
    struct Look {
        bool locationShown;
        bool deleteShown;
        UIColor statusColour;
        std::string statusIcon;
    };
    static Look lookOf(int tab, const std::string& status);

    // Fills every label, both buttons, the status colour and icon; the mode
    // "BTNV" writes maintenance captions, any other survey captions.
    void bindingData(const std::shared_ptr<CheckListRecord>& record, int withTabActice, const std::string& typeNgoaiVi);
    void btnLocaion_Touchup();
    void btnDelete_Touchup();

    std::shared_ptr<UILabel> lblPOP() const { return lblPOP_; }
    std::shared_ptr<UILabel> lblCode() const { return lblCode_; }
    std::shared_ptr<UILabel> lblTime() const { return lblTime_; }
    std::shared_ptr<UILabel> lblType() const { return lblType_; }
    std::shared_ptr<UILabel> lblStatus() const { return lblStatus_; }
    std::shared_ptr<UIImageView> imgChecklist() const { return imgChecklist_; }
    std::shared_ptr<UIImageView> imgStatus() const { return imgStatus_; }
    std::shared_ptr<CustomButton> btnLocation() const { return btnLocation_; }
    std::shared_ptr<CustomButton> btnDelete() const { return btnDelete_; }
    std::shared_ptr<CheckListRecord> data() const { return data_; }
    std::shared_ptr<MainNgoaiViCellDelegate> cellDelegate() const { return cellDelegate_.lock(); }
    void setCellDelegate(const std::shared_ptr<MainNgoaiViCellDelegate>& delegate) { cellDelegate_ = delegate; }

private:
    std::shared_ptr<UILabel> lblPOP_, lblCode_, lblTime_, lblType_, lblStatus_;
    std::shared_ptr<UIImageView> imgChecklist_, imgStatus_;
    std::shared_ptr<CustomButton> btnLocation_, btnDelete_;
    std::shared_ptr<CheckListRecord> data_;
    // The list owns its rows: the row only points back at it.
    std::weak_ptr<MainNgoaiViCellDelegate> cellDelegate_;
};
