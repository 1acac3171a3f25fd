/*
 * Keeps an editable table of devices under the step's fields, with arrThietbi_ as the one list
 * behind it. Additions come back from the popup through ClosePopupAddThietBi, both ways of
 * deleting end in removeRow, restoreExtra fills the list from the record and saveExtra writes it
 * back. The table reads the list through the data-source methods, so each change to it is followed
 * by reloadData. layoutExtraControls has to run before anything that touches the table or its
 * height constraint, because those pointers are used unchecked.
 */
#include "checklists/container/ContainerStep9ViewController.h"

#include "checklists/container/ContainerLaterSteps.h"
#include "checklists/hub/ChecklistHolder.h"
#include "foundation/utilities/SiUtils.h"
#include "platform/ui/ScreenFactory.h"

namespace {

constexpr const char* kDevicesField = "cst9_tbk";

// A stored member's value as text: a text as it is, anything else as JSON.
std::string storedText(const nlohmann::json& object, const char* member) {
    // JSON null counts as absent. Strings are taken out directly because dump() would keep their
    // quotes; a number 2 becomes the text "2".
    auto it = object.find(member);
    if (it == object.end() || it->is_null()) return "";
    return it->is_string() ? it->get<std::string>() : it->dump();
}

}  // namespace

// No option fields and no date row are declared, so the three overrides below can replace the base
// versions without calling them.
ContainerStep9ViewController::ContainerStep9ViewController()
    : ContainerStepViewController(kNibName, {ContainerLaterSteps::definition(9), {}, std::nullopt}) {}

CGFloat ContainerStep9ViewController::layoutExtraControls(const std::shared_ptr<UIView>& content, CGFloat y,
                                                          CGFloat width) {
    // At a width of 320 the caption spans 15 to 255 and the button 260 to 305, so the two do not
    // overlap.
    auto caption = std::make_shared<UILabel>(CGRectMake(15, y, width - 80, 30));
    caption->setText("Thiết bị khác");
    content->addSubview(caption);
    addThietBiBtn_ = UIButton::buttonWithType(UIButtonTypeSystem);
    addThietBiBtn_->setFrame(CGRectMake(width - 60, y, 45, 30));
    addThietBiBtn_->setOutletName("addThietBiBtn");
    addThietBiBtn_->setTitle("Thêm");
    addThietBiBtn_->setAccessibilityLabel("Thêm thiết bị");
    // The screen owns the button, so a handler holding the screen strongly would form a cycle and
    // keep both alive.
    std::weak_ptr<ContainerStep9ViewController> weak = sharedAs<ContainerStep9ViewController>();
    addThietBiBtn_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->addThietBiBtn_touchUpInside();
        },
        UIControlEventTouchUpInside);
    content->addSubview(addThietBiBtn_);
    y += 36;
    thietBiTbl_ = std::make_shared<UITableView>(CGRectMake(15, y, width - 30, 0), UITableViewStylePlain);
    thietBiTbl_->setOutletName("thietBiTbl");
    heightThietBiTbl_ = std::make_shared<NSLayoutConstraint>(0);
    heightThietBiTbl_->setOutletName("heightThietBiTbl");
    thietBiTbl_->addConstraint(heightThietBiTbl_);
    auto self = weak.lock();
    thietBiTbl_->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    thietBiTbl_->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    content->addSubview(thietBiTbl_);
    // The full table height is reserved although the table starts at 0, so controls placed below
    // need not move when the first device appears.
    return y + kTableHeight + 10;
}

void ContainerStep9ViewController::setHeightThietBiKhacTbl() {
    // The constraint and the frame are set to the same value and must stay in step. The height
    // does not grow with the list: 60 points show one 32-point row and 28 points of the next.
    CGFloat height = arrThietbi_ && !arrThietbi_->empty() ? kTableHeight : 0;
    heightThietBiTbl_->setConstant(height);
    CGRect frame = thietBiTbl_->frame();
    frame.size.height = height;
    thietBiTbl_->setFrame(frame);
}

void ContainerStep9ViewController::addThietBiBtn_touchUpInside() {
    auto popup = std::make_shared<AddThietBiViewController>();
    popup->setDelegate(std::static_pointer_cast<AddThietBiDelegate>(sharedAs<ContainerStep9ViewController>()));
    // Kept so that ClosePopupAddThietBi can dismiss this very popup.
    popup_ = popup;
    presentPopupViewController(popup, PopupViewAnimationSlideBottomTop);
    CGSize screen = SiUtils::getScreenFrameSize();
    popup->view()->setFrame(CGRectMake(0, screen.height / 2 - 150, screen.width, 150));
}

// A null thietBi means the popup closed without a device; the list is then left as it was, but the
// table and its height are still refreshed.
void ContainerStep9ViewController::ClosePopupAddThietBi(const std::shared_ptr<ThietBiRecord>& thietBi) {
    if (popup_) dismissPopupViewController(popup_, PopupViewAnimationSlideTopBottom);
    popup_.reset();
    if (thietBi) {
        // The list comes into being with the first device, so closing the popup without one leaves
        // it unset.
        if (!arrThietbi_) arrThietbi_.emplace();
        arrThietbi_->push_back(thietBi);
    }
    thietBiTbl_->reloadData();
    setHeightThietBiKhacTbl();
}

void ContainerStep9ViewController::removeRow(NSInteger row) {
    // Covers an unset list, a negative row and a row past the end; the sign is tested before the
    // cast to an unsigned type.
    if (!arrThietbi_ || row < 0 || static_cast<size_t>(row) >= arrThietbi_->size()) return;
    arrThietbi_->erase(arrThietbi_->begin() + row);
    // Each delete button carries the row it was built with, so the cells must be rebuilt or the
    // rows below the removed one would delete the wrong device.
    thietBiTbl_->reloadData();
}

void ContainerStep9ViewController::deleteThietBi(const std::shared_ptr<CustomButton>& sender) {
    // sender is null when the button has gone by the time its handler runs.
    if (sender) removeRow(sender->index().row);
}

NSInteger ContainerStep9ViewController::numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) {
    return arrThietbi_ ? static_cast<NSInteger>(arrThietbi_->size()) : 0;
}

std::shared_ptr<UITableViewCell> ContainerStep9ViewController::cellForRowAtIndexPath(
    const std::shared_ptr<UITableView>&, const NSIndexPath& indexPath) {
    auto cell = ScreenFactory::loadViewNibAs<ThietBiCell>(ThietBiCell::kNibName);
    if (!cell) cell = std::make_shared<ThietBiCell>();
    // Dereferencing is valid only while the list is set; numberOfRowsInSection reports 0 rows
    // otherwise, so no cell is asked for then.
    const auto& thietBi = arrThietbi_->at(static_cast<size_t>(indexPath.row));
    cell->tenTbLbl()->setText(thietBi->tentb());
    cell->soLuongLbl()->setText(thietBi->soluong());
    auto button = cell->deleteBtn();
    button->setIndex(indexPath);
    std::weak_ptr<ContainerStep9ViewController> weak = sharedAs<ContainerStep9ViewController>();
    // The button stores this handler, so a strong capture of the button would make it own itself.
    std::weak_ptr<CustomButton> weakButton = button;
    button->addTarget(
        [weak, weakButton] {
            if (auto self = weak.lock()) self->deleteThietBi(weakButton.lock());
        },
        UIControlEventTouchUpInside);
    return cell;
}

CGFloat ContainerStep9ViewController::heightForRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                                              const NSIndexPath&) {
    return kRowHeight;
}

bool ContainerStep9ViewController::canEditRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath&) {
    return true;
}

void ContainerStep9ViewController::commitEditingStyle(const std::shared_ptr<UITableView>&,
                                                      UITableViewCellEditingStyle style,
                                                      const NSIndexPath& indexPath) {
    if (style == UITableViewCellEditingStyleDelete) removeRow(indexPath.row);
}

void ContainerStep9ViewController::restoreExtra() {
    const auto& stored = record()->list(kDevicesField);
    // An empty stored list leaves arrThietbi_ untouched rather than replacing it with an empty
    // one.
    if (!stored.empty()) {
        std::vector<std::shared_ptr<ThietBiRecord>> devices;
        for (const auto& entry : stored) {
            // Values are copied into a new record, so the table does not share objects with the
            // stored entries.
            auto thietBi = std::make_shared<ThietBiRecord>();
            if (auto saved = std::get_if<std::shared_ptr<ThietBiRecord>>(&entry); saved && *saved) {
                thietBi->setTentb((*saved)->tentb());
                thietBi->setSoluong((*saved)->soluong());
            } else if (auto loaded = std::get_if<nlohmann::json>(&entry); loaded && loaded->is_object()) {
                thietBi->setTentb(storedText(*loaded, "name"));
                thietBi->setSoluong(storedText(*loaded, "value"));
            } else {
                // A null device pointer or a JSON value that is not an object is skipped, so the
                // restored list can be shorter than the stored one.
                continue;
            }
            devices.push_back(thietBi);
        }
        arrThietbi_ = std::move(devices);
        thietBiTbl_->reloadData();
    }
    setHeightThietBiKhacTbl();
}

void ContainerStep9ViewController::saveExtra() {
    // An unset list and one whose devices were all deleted both store an empty list. The entries
    // share the device objects with the table.
    EntryList devices;
    if (arrThietbi_)
        for (const auto& thietBi : *arrThietbi_) devices.push_back(thietBi);
    record()->setList(kDevicesField, std::move(devices));
}
