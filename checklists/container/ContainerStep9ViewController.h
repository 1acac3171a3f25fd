// Step 9 of the container wizard: the transmission equipment, with the list
// of further devices (arrThietbi) under the fields.
//
//   add       addThietBiBtn opens the entry popup (AddThietBiViewController)
//             sliding in from the bottom, framed (0, F/2 − 150, W, 150) in
//             the screen frame; a delivered device is appended, a close
//             adds nothing; the popup slides out at the bottom;
//   delete    a row's delete button or a swipe-to-delete removes the row at
//             once (the table keeps its height until the next add, close
//             or load);
//   height    heightThietBiTbl is 60 with at least one device, else 0;
//   restore   stored devices ({"name", "value"} of a loaded document, or
//             saved devices) become the list, in order;
//   save      cst9_tbk is the list (absent until a device was added or
//             restored: the document writes an empty list).
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "checklists/container/AddThietBiViewController.h"
#include "checklists/container/ContainerStepViewController.h"

class ContainerStep9ViewController : public ContainerStepViewController,
                                     public AddThietBiDelegate,
                                     public UITableViewDataSource,
                                     public UITableViewDelegate {
public:
    static constexpr const char* kNibName = "ContainerStep9ViewController";
    static constexpr CGFloat kRowHeight = 32;
    static constexpr CGFloat kTableHeight = 60;

    ContainerStep9ViewController();

    std::shared_ptr<UIViewController> containerStep10ViewController() const { return nextScreen(); }
    const std::optional<std::vector<std::shared_ptr<ThietBiRecord>>>& arrThietbi() const { return arrThietbi_; }
    std::shared_ptr<UITableView> thietBiTbl() const { return thietBiTbl_; }
    std::shared_ptr<NSLayoutConstraint> heightThietBiTbl() const { return heightThietBiTbl_; }
    std::shared_ptr<UIButton> addThietBiBtn() const { return addThietBiBtn_; }

    void addThietBiBtn_touchUpInside();
    void ClosePopupAddThietBi(const std::shared_ptr<ThietBiRecord>& thietBi) override;
    void deleteThietBi(const std::shared_ptr<CustomButton>& sender);
    void setHeightThietBiKhacTbl();

    // ---- Device table -----------------------------------------------------------------
    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                    const NSIndexPath& indexPath) override;
    bool canEditRowAtIndexPath(const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) override;
    void commitEditingStyle(const std::shared_ptr<UITableView>& tableView, UITableViewCellEditingStyle style,
                            const NSIndexPath& indexPath) override;

protected:
    CGFloat layoutExtraControls(const std::shared_ptr<UIView>& content, CGFloat y, CGFloat width) override;
    void restoreExtra() override;
    void saveExtra() override;

private:
    void removeRow(NSInteger row);

    std::optional<std::vector<std::shared_ptr<ThietBiRecord>>> arrThietbi_;
    std::shared_ptr<UITableView> thietBiTbl_;
    std::shared_ptr<NSLayoutConstraint> heightThietBiTbl_;
    std::shared_ptr<UIButton> addThietBiBtn_;
    std::shared_ptr<AddThietBiViewController> popup_;
};
