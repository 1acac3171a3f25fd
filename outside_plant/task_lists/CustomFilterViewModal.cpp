#include "outside_plant/task_lists/CustomFilterViewModal.h"

#include "platform/graphics/UIImage.h"
#include "platform/ui/ScreenFactory.h"

// ==== Row ====================================================================

CustomFilterTableCell::CustomFilterTableCell() : UITableViewCell(UITableViewCellStyleDefault, kNibName) {
    setFrame(CGRectMake(0, 0, 200, 40));
    lblName_ = std::make_shared<UILabel>(CGRectMake(12, 0, 150, 40));
    lblName_->setOutletName("lblName");
    contentView()->addSubview(lblName_);
    btnSelected_ = UIButton::buttonWithType(UIButtonTypeCustom);
    btnSelected_->setFrame(CGRectMake(166, 10, 20, 20));
    btnSelected_->setOutletName("btnSelected");
    btnSelected_->setImage(UIImage::imageNamed("ic_check"));
    btnSelected_->setAccessibilityLabel("✓");
    contentView()->addSubview(btnSelected_);
    vSeparator_ = std::make_shared<UIView>(CGRectMake(12, 39.5, 188, 0.5));
    vSeparator_->setOutletName("vSeparator");
    contentView()->addSubview(vSeparator_);
}

void CustomFilterTableCell::bindingData(const std::shared_ptr<FilterModel>& entry, bool separator) {
    data_ = entry;
    setSelectionStyle(UITableViewCellSelectionStyleNone);
    lblName_->setText(entry ? entry->Name() : "");
    btnSelected_->setHidden(!entry || !entry->selected());
    vSeparator_->setHidden(separator);
}

// ==== Popup ==================================================================

CustomFilterViewModal::CustomFilterViewModal() {
    csHHeader_ = std::make_shared<NSLayoutConstraint>(40);
    csHFooter_ = std::make_shared<NSLayoutConstraint>(40);
    csWbtnCancel_ = std::make_shared<NSLayoutConstraint>(150);
    csWbtnOK_ = std::make_shared<NSLayoutConstraint>(150);
}

std::shared_ptr<CustomFilterViewModal> CustomFilterViewModal::initWithTitle(
    const std::string& title, std::vector<std::shared_ptr<FilterModel>> listData, const std::string& cancelTitle,
    const std::string& OKTitle) {
    auto popup = std::make_shared<CustomFilterViewModal>();
    popup->title_ = title;
    popup->data_ = std::move(listData);
    popup->cancelTitle_ = cancelTitle;
    popup->okTitle_ = OKTitle;
    return popup;
}

void CustomFilterViewModal::loadView() {
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, size_.width, size_.height));
    root->setBackgroundColor(UIColor::whiteColor());
    lblTitle_ = std::make_shared<UILabel>(CGRectMake(0, 0, size_.width, rowHieght_));
    lblTitle_->setOutletName("lblTitle");
    root->addSubview(lblTitle_);
    tblData_ = std::make_shared<UITableView>(CGRectMake(0, rowHieght_, size_.width, size_.height - 2 * rowHieght_));
    tblData_->setOutletName("tblData");
    root->addSubview(tblData_);
    auto button = [&](const char* outlet, const char* caption, CGFloat x, void (CustomFilterViewModal::*action)()) {
        auto view = UIButton::buttonWithType(UIButtonTypeSystem);
        view->setFrame(CGRectMake(x, size_.height - rowHieght_, size_.width / 2, rowHieght_));
        view->setOutletName(outlet);
        view->setTitle(caption);
        std::weak_ptr<CustomFilterViewModal> weak = sharedAs<CustomFilterViewModal>();
        view->addTarget(
            [weak, action] {
                if (auto self = weak.lock()) ((*self).*action)();
            },
            UIControlEventTouchUpInside);
        root->addSubview(view);
        return view;
    };
    btnCancel_ = button("btnCancel", "Huỷ", 0, &CustomFilterViewModal::btnCancel_TouchUp);
    btnOk_ = button("btnOk", "OK", size_.width / 2, &CustomFilterViewModal::btnOK_TouchUp);
    setView(root);
}

void CustomFilterViewModal::viewDidLoad() {
    UIViewController::viewDidLoad();
    view()->setBounds(CGRectMake(0, 0, size_.width, size_.height));
    lblTitle_->setText(title_);
    tblData_->registerNib(CustomFilterTableCell::kNibName, CustomFilterTableCell::kNibName);
    auto self = sharedAs<CustomFilterViewModal>();
    tblData_->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    tblData_->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    tblData_->setScrollEnabled(scroll_);
    // The title bar: a thin strip without a title.
    bool titled = !title_.empty();
    csHHeader_->setConstant(titled ? rowHieght_ : 12);
    lblTitle_->setHidden(!titled);
    bool ok = !okTitle_.empty(), cancel = !cancelTitle_.empty();
    csHFooter_->setConstant(ok || cancel ? rowHieght_ : 0);
    btnOk_->setHidden(!ok);
    btnCancel_->setHidden(!cancel);
    if (ok && !cancel) {
        csWbtnOK_->setConstant(size_.width);
        csWbtnCancel_->setConstant(0);
    } else if (cancel && !ok) {
        csWbtnCancel_->setConstant(size_.width);
        csWbtnOK_->setConstant(0);
    } else if (!ok && !cancel) {
        csWbtnCancel_->setConstant(0);
        csWbtnOK_->setConstant(0);
    }
    multipleSelected_ = cancel;
    CGFloat header = csHHeader_->constant(), footer = csHFooter_->constant();
    lblTitle_->setFrame(CGRectMake(0, 0, size_.width, header));
    tblData_->setFrame(CGRectMake(0, header, size_.width, size_.height - header - footer));
}

void CustomFilterViewModal::btnCancel_TouchUp() { dismissViewControllerAnimated(true); }

void CustomFilterViewModal::btnOK_TouchUp() { dismissViewControllerAnimated(true); }

NSInteger CustomFilterViewModal::numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) {
    return static_cast<NSInteger>(data_.size());
}

std::shared_ptr<UITableViewCell> CustomFilterViewModal::cellForRowAtIndexPath(const std::shared_ptr<UITableView>& table,
                                                                            const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<CustomFilterTableCell>(
        table->dequeueReusableCellWithIdentifier(CustomFilterTableCell::kNibName, indexPath));
    auto row = static_cast<size_t>(indexPath.row);
    if (cell && row < data_.size()) cell->bindingData(data_[row], row + 1 == data_.size());
    return cell;
}

CGFloat CustomFilterViewModal::heightForRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath&) {
    return rowHieght_;
}

CGFloat CustomFilterViewModal::heightForFooterInSection(const std::shared_ptr<UITableView>&, NSInteger) {
    return 0.00001;
}

void CustomFilterViewModal::didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& table,
                                                     const NSIndexPath& indexPath) {
    auto row = static_cast<size_t>(indexPath.row);
    if (row >= data_.size()) return;
    auto tapped = data_[row];
    if (multipleSelected_) {
        tapped->setSelected(!tapped->selected());
        lstSelect_.push_back(tapped);
        table->reloadRowsAtIndexPaths({indexPath}, UITableViewRowAnimationNone);
        return;
    }
    for (const auto& entry : data_) entry->setSelected(entry == tapped);
    table->reloadData();
    lstSelect_ = {tapped};
    auto chosen = lstSelect_;
    if (auto listener = delegate()) listener->OKCloseFilterViewModal(true, chosen);
    dismissViewControllerAnimated(true);
}

void registerCustomFilterViewModal() {
    ScreenFactory::registerNib(CustomFilterViewModal::kNibName, [] { return std::make_shared<CustomFilterViewModal>(); });
    ScreenFactory::registerViewNib(CustomFilterTableCell::kNibName,
                                   [] { return std::make_shared<CustomFilterTableCell>(); });
}
