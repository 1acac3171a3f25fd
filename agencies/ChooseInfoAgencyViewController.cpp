/*
 * Runs a popup that picks a province and a branch, loads the user's rights in that province, and
 * stores province and rights on confirmation. A touched combo box sets cbxType_ and shows its
 * list, fetched if still empty, in one reused picker inside an action sheet. The picked row comes
 * back through InfoViewAgency with the same type text, which decides which choice it changes.
 * Choosing a province starts a request for its rights, and confirming needs both; the "insert"
 * mode further demands the right to add. Requests hold the popup weakly, so replies to a destroyed
 * popup are dropped.
 */
#include "agencies/ChooseInfoAgencyViewController.h"

#include "agencies/ObjectProxyAgency.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "plotting/ElectricPoleSearchVCtrl.h"
#include "plotting/InfoViewViewController.h"

namespace {
// These texts tell the picker and InfoViewAgency which list is open. kRegionsList has the same
// text as AgencyKeys::kRegions but is not used as a store key here.
constexpr const char* kRegionsList = "REGIONS";
constexpr const char* kBranchList = "BRANCH";
constexpr const char* kMissingChoice = "Bạn vui lòng Chọn đủ thông tin !";
}  // namespace

// ==== The picker list ============================================================

infoAgencyViewController::infoAgencyViewController() : UIViewController("infoAgencyViewController") {}

void infoAgencyViewController::loadView() {
    CGRect bounds = UIScreen::mainScreen().bounds();
    // The list takes the screen height divided by 1.7, so 680 points give 400. showWithArrayList
    // asks for a sheet of the same size, so the two must change together.
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, bounds.size.width, bounds.size.height / 1.7));
    root->setBackgroundColor(UIColor::whiteColor());
    infoTableView_ = std::make_shared<UITableView>(root->bounds(), UITableViewStylePlain);
    infoTableView_->setOutletName("infoTableView");
    root->addSubview(infoTableView_);
    setView(root);
}

void infoAgencyViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    infoTableView_->registerCellClass<ElectricPoleSearchCell>(ElectricPoleSearchCell::kIdentifier);
    auto self = sharedAs<infoAgencyViewController>();
    infoTableView_->setDataSource(self);
    infoTableView_->setDelegate(self);
    infoTableView_->setSeparatorStyle(UITableViewCellSeparatorStyleNone);
}

void infoAgencyViewController::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    infoTableView_->setBackgroundView(nullptr);
}

// Any other type yields an empty title, which both header methods below take to mean that there is
// no header.
std::string infoAgencyViewController::headerTitle() const {
    if (actionType_ == kBranchList) return "Chi Nhánh";
    if (actionType_ == kRegionsList) return "Tỉnh Thành";
    return "";
}

// The row methods index arrObjList_ without a range check, so a new list must be followed by
// reloadData, as showWithArrayList does.
NSInteger infoAgencyViewController::numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) {
    return static_cast<NSInteger>(arrObjList_.size());
}

std::shared_ptr<UITableViewCell> infoAgencyViewController::cellForRowAtIndexPath(
    const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<ElectricPoleSearchCell>(
        tableView->dequeueReusableCellWithIdentifier(ElectricPoleSearchCell::kIdentifier));
    if (!cell) cell = std::make_shared<ElectricPoleSearchCell>();
    const auto& item = arrObjList_[static_cast<size_t>(indexPath.row)];
    cell->setDataForObject(item, item && item->p_ID() == selectedId_);
    // The last row has no separator: with 5 records, row 4 gives 4 + 1 == 5 and hides it. The flag
    // is set both ways because a reused cell may come from a row with the other state.
    if (cell->separatorView())
        cell->separatorView()->setHidden(static_cast<size_t>(indexPath.row) + 1 == arrObjList_.size());
    cell->setSelectionStyle(UITableViewCellSelectionStyleNone);
    return cell;
}

// The 50 must stay equal to the height given to initHeaderViewWithTitle below.
CGFloat infoAgencyViewController::heightForHeaderInSection(const std::shared_ptr<UITableView>&, NSInteger section) {
    return section == 0 && !headerTitle().empty() ? 50 : 1;
}

std::shared_ptr<UIView> infoAgencyViewController::viewForHeaderInSection(const std::shared_ptr<UITableView>& table,
                                                                         NSInteger section) {
    if (section != 0 || headerTitle().empty()) return nullptr;
    return VeveHelper::initHeaderViewWithTitle(headerTitle(), table, 50, UIColor::blueColor());
}

void infoAgencyViewController::didSelectRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                                       const NSIndexPath& indexPath) {
    if (actionType_ != kBranchList && actionType_ != kRegionsList) return;
    // Item, type and delegate are copied because tell runs after the dismissal, when the picker
    // may be gone or hold another list.
    auto item = arrObjList_[static_cast<size_t>(indexPath.row)];
    std::string type = actionType_;
    auto delegate = agencyDelegate_;
    // The sheet holding the list closes first; the choice follows.
    auto sheet = parentViewController() ? parentViewController() : sharedAs<UIViewController>();
    auto presenter = sheet->presentingViewController();
    auto tell = [delegate, item, type] {
        if (auto d = delegate.lock()) d->InfoViewAgency(item, type);
    };
    // Without a presenter there is nothing to dismiss, so the choice is delivered at once.
    if (presenter)
        presenter->dismissViewControllerAnimated(true, tell);
    else
        tell();
}

// ==== The popup ====================================================================

ChooseInfoAgencyViewController::ChooseInfoAgencyViewController() : BaseAgencyViewController() {}

// Builds one button and ties its touch to a member function. With combo true the object really is
// a UIComboBox, which the static casts in loadView rely on. The handler holds the popup weakly
// because the popup owns the button; a strong pointer would keep both alive.
std::shared_ptr<UIButton> ChooseInfoAgencyViewController::makeButton(const std::string& outlet,
                                                                     const std::string& title, CGRect frame,
                                                                     void (ChooseInfoAgencyViewController::*action)(),
                                                                     bool combo) {
    std::shared_ptr<UIButton> button = combo ? std::make_shared<UIComboBox>() : UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(frame);
    button->setOutletName(outlet);
    button->setTitle(title);
    auto weak = weakSelf();
    button->addTarget(
        [weak, action] {
            if (auto self = weak.lock()) ((*self).*action)();
        },
        UIControlEventTouchUpInside);
    return button;
}

void ChooseInfoAgencyViewController::loadView() {
    CGRect bounds = UIScreen::mainScreen().bounds();
    CGFloat width = bounds.size.width;
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, width, 260));
    vContent_ = std::make_shared<UIView>(CGRectMake(10, 10, width - 20, 240));
    vContent_->setOutletName("vContent");
    vContent_->setBackgroundColor(UIColor::whiteColor());
    root->addSubview(vContent_);
    btnRegions_ = std::static_pointer_cast<UIComboBox>(makeButton(
        "btnRegions", "Chọn tỉnh thành", CGRectMake(20, 20, width - 60, 44),
        &ChooseInfoAgencyViewController::btnRegionsTouchUp, true));
    btnBranch_ = std::static_pointer_cast<UIComboBox>(makeButton(
        "btnBranch", "Chọn chi nhánh", CGRectMake(20, 80, width - 60, 44),
        &ChooseInfoAgencyViewController::btnBranchTouchUp, true));
    // The two lower buttons share one row: at a screen width of 320, vContent is 300 wide and each
    // button 120, at x 20 and 160, which leaves 20 points at both edges and between them.
    btnCancel_ = makeButton("btnCancel", "Huỷ", CGRectMake(20, 160, (width - 80) / 2, 44),
                            &ChooseInfoAgencyViewController::btnCancelTouchUp, false);
    btnConfirm_ = makeButton("btnConfirm", "Tìm kiếm", CGRectMake(40 + (width - 80) / 2, 160, (width - 80) / 2, 44),
                             &ChooseInfoAgencyViewController::btnConfirmTouchUp, false);
    // The loop deduces one element type from the braces, so the combo boxes are converted to
    // UIButton pointers to match the other two.
    for (const auto& button : {std::shared_ptr<UIButton>(btnRegions_), std::shared_ptr<UIButton>(btnBranch_),
                               btnCancel_, btnConfirm_})
        vContent_->addSubview(button);
    setView(root);
}

void ChooseInfoAgencyViewController::viewDidLoad() {
    BaseAgencyViewController::viewDidLoad();
    arrayListRegions_.clear();
    arrayListBranch_.clear();
    setupUIButton();
}

// Called from viewDidLoad, so actionType_ must be set before the view loads for the confirm button
// to get its "insert" title.
void ChooseInfoAgencyViewController::setupUIButton() {
    btnConfirm_->formatBorderButton();
    btnRegions_->formatBorderButton();
    btnBranch_->formatBorderButton();
    btnCancel_->layer()->setBorderWidth(1);
    btnCancel_->layer()->setBorderColor(UIColor(132 / 255.0, 146 / 255.0, 166 / 255.0, 1));
    btnCancel_->setClipsToBounds(true);
    btnCancel_->layer()->setCornerRadius(6);
    if (actionType_ == "insert") btnConfirm_->setTitle("Đồng ý");
}

void ChooseInfoAgencyViewController::viewWillAppear(bool animated) {
    BaseAgencyViewController::viewWillAppear(animated);
    auto weak = weakSelf();
    VeveHelper::dispatchMain([weak] {
        auto self = weak.lock();
        if (!self) return;
        // The rights request needs a province id, so it waits until a province is known. This runs
        // at each appearance, which also refreshes the rights.
        self->initDataRegionsCompletion([weak](bool ready) {
            auto me = weak.lock();
            if (me && ready && me->RegionsModel_) me->getPermisstionAgnecyByProvinceId(me->RegionsModel_->p_ID());
        });
    });
}

// Prefers the stored province and otherwise takes the first one of the service's list. The stored
// path leaves arrayListRegions_ empty, so a later touch on the province box still loads the list.
// The completion gets true or is not called at all: an empty list or a failed request ends here.
void ChooseInfoAgencyViewController::initDataRegionsCompletion(std::function<void(bool)> completion) {
    if (auto stored = AgencyStore::region()) {
        RegionsModel_ = stored;
        btnRegions_->setTitle(stored->p_Name());
        if (completion) completion(true);
        return;
    }
    auto weak = weakSelf();
    getListRegionCompletion([weak, completion](const auto& list) {
        auto self = weak.lock();
        if (!self || !list || list->empty()) return;
        self->arrayListRegions_ = *list;
        self->RegionsModel_ = list->front();
        self->btnRegions_->setTitle(self->RegionsModel_->p_Name());
        if (completion) completion(true);
    });
}

void ChooseInfoAgencyViewController::btnRegionsTouchUp() {
    // Set before any list is shown, because showWithArrayList passes it to the picker as the type
    // that comes back with the choice.
    cbxType_ = kRegionsList;
    auto selected = RegionsModel_ ? RegionsModel_->p_ID() : "";
    if (!arrayListRegions_.empty()) {
        showWithArrayList(arrayListRegions_, selected);
        return;
    }
    auto weak = weakSelf();
    getListRegionCompletion([weak](const auto& list) {
        auto self = weak.lock();
        if (!self || !list || list->empty()) return;
        self->arrayListRegions_ = *list;
        self->showWithArrayList(self->arrayListRegions_, self->RegionsModel_ ? self->RegionsModel_->p_ID() : "");
    });
}

void ChooseInfoAgencyViewController::btnBranchTouchUp() {
    cbxType_ = kBranchList;
    if (!arrayListBranch_.empty()) {
        showWithArrayList(arrayListBranch_, BranchModel_ ? BranchModel_->p_ID() : "");
        return;
    }
    auto weak = weakSelf();
    getListBranchWithRegionId(RegionsModel_ ? RegionsModel_->p_ID() : "", [weak](const auto& list) {
        auto self = weak.lock();
        if (!self || !list || list->empty()) return;
        self->arrayListBranch_ = *list;
        self->showWithArrayList(self->arrayListBranch_, self->BranchModel_ ? self->BranchModel_->p_ID() : "");
    });
}

void ChooseInfoAgencyViewController::showWithArrayList(const std::vector<std::shared_ptr<ProjectObjRecord>>& list,
                                                       const std::string& selectedId) {
    // The picker is made at first use and then kept. It holds the popup weakly as its delegate, so
    // the two do not keep each other alive.
    if (!infoAgencyVctrl_) {
        infoAgencyVctrl_ = std::make_shared<infoAgencyViewController>();
        infoAgencyVctrl_->setAgencyDelegate(sharedAs<ChooseInfoAgencyViewController>());
    }
    CGRect bounds = UIScreen::mainScreen().bounds();
    infoAgencyVctrl_->setActionType(cbxType_);
    infoAgencyVctrl_->setSelectedId(selectedId);
    infoAgencyVctrl_->setArrObjList(list);
    // The table exists only after loadView, so the view must be loaded before infoTableView() is
    // used. The setters come before reloadData so that rows and header are built from the new
    // values.
    infoAgencyVctrl_->loadViewIfNeeded();
    infoAgencyVctrl_->infoTableView()->reloadData();
    InfoViewViewController::showInActionSheet(sharedAs<UIViewController>(), infoAgencyVctrl_,
                                              CGSizeMake(bounds.size.width, bounds.size.height / 1.7));
}

// Receives the choice once the sheet has closed. A province also needs its rights loaded, while a
// branch is only remembered; any other type changes nothing.
void ChooseInfoAgencyViewController::InfoViewAgency(const std::shared_ptr<ProjectObjRecord>& item,
                                                    const std::string& actionType) {
    if (!item) return;
    if (actionType == kRegionsList) {
        RegionsModel_ = item;
        btnRegions_->setTitle(item->p_Name());
        getPermisstionAgnecyByProvinceId(item->p_ID());
    } else if (actionType == kBranchList) {
        BranchModel_ = item;
        btnBranch_->setTitle(item->p_Name());
    }
}

void ChooseInfoAgencyViewController::btnConfirmTouchUp() {
    // The rights are null until a request succeeds and again after one fails, so this message can
    // also appear with a province chosen. A missing branch does not stop the confirmation.
    if (!RegionsModel_ || !agencyPermissionModel_) {
        showMessage(kMissingChoice);
        return;
    }
    // The save must come before the "insert" check, which reads the rights and the province back
    // from the user defaults. A refused province therefore stays stored, although the delegate is
    // not told.
    saveDataDefauldWithRegionsModel(RegionsModel_, BranchModel_);
    if (actionType_ == "insert") {
        auto rights = AgencyStore::permission();
        if (!rights || !AgencyPermissionModel::granted(rights->isAdd())) {
            auto province = AgencyStore::region();
            showRightsRefusal("Bạn không có quyền thêm đại lý cho tỉnh thành", province ? province->p_Name() : "",
                              "Vui lòng chọn tỉnh thành khác!");
            return;
        }
    }
    if (auto delegate = delegate_.lock()) delegate->confirmButtonWith("");
}

void ChooseInfoAgencyViewController::btnCancelTouchUp() {
    if (auto delegate = delegate_.lock()) delegate->cancelButton();
}

// The branch is not stored. The rights model passes itself because saveAgencyPermission archives
// the object it is given, not the one it is called on.
void ChooseInfoAgencyViewController::saveDataDefauldWithRegionsModel(const std::shared_ptr<ProjectObjRecord>& region,
                                                                     const std::shared_ptr<ProjectObjRecord>&) {
    ProjectObjRecord::saveCustomObject(region, AgencyKeys::kRegions);
    if (agencyPermissionModel_) agencyPermissionModel_->saveAgencyPermission(agencyPermissionModel_, AgencyKeys::kPermission);
}

// Common request behind both list getters, with the overlay up until the reply. Without network
// the block is never called. Otherwise code "0" hands over the list at once, while any other code
// or a transport failure shows its message and hands over nullopt after "OK".
void ChooseInfoAgencyViewController::loadList(bool regions, ListBlock block) {
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) return;
    showLoading();
    auto weak = weakSelf();
    auto done = [weak, block](const std::optional<std::vector<std::shared_ptr<ProjectObjRecord>>>& list,
                              const std::string& code, const std::string& message) {
        auto self = weak.lock();
        if (!self) return;
        self->stopLoading();
        // Even code "0" can carry no list, since the list is optional, so the callers test it
        // before asking whether it is empty.
        if (code == "0") {
            if (block) block(list);
            return;
        }
        self->showMessage(message, AgencyTexts::kOK, [block] {
            if (block) block(std::nullopt);
        });
    };
    auto failed = [weak, block](const NSError& error) {
        auto self = weak.lock();
        if (!self) return;
        self->stopLoading();
        self->showMessage(error.localizedDescription(), AgencyTexts::kOK, [block] {
            if (block) block(std::nullopt);
        });
    };
    auto proxy = ObjectProxyAgency::shared();
    if (regions)
        proxy->getListRegionCompletion(done, failed);
    else
        proxy->getListBranchWithRegionId(RegionsModel_ ? RegionsModel_->p_ID() : "", done, failed);
}

void ChooseInfoAgencyViewController::getListRegionCompletion(ListBlock block) { loadList(true, std::move(block)); }

void ChooseInfoAgencyViewController::getListBranchWithRegionId(const std::string&, ListBlock block) {
    loadList(false, std::move(block));
}

// Loads the rights that btnConfirmTouchUp requires. They live only in agencyPermissionModel_ until
// a confirmation saves them. An error code clears them and shows its message, so rights from an
// earlier province cannot be confirmed after a refusal.
void ChooseInfoAgencyViewController::getPermisstionAgnecyByProvinceId(const std::string& provinceId) {
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) return;
    showLoading();
    auto weak = weakSelf();
    ObjectProxyAgency::shared()->getPermisstionAgnecyBy(
        provinceId,
        [weak](const std::shared_ptr<AgencyPermissionModel>& rights, const std::string& code,
               const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            if (code == "0") {
                self->agencyPermissionModel_ = rights;
                return;
            }
            self->agencyPermissionModel_.reset();
            self->showMessage(message);
        },
        [weak](const NSError&) {
            // A transport failure shows no message here. The cleared rights make the next
            // confirmation stop at kMissingChoice.
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            self->agencyPermissionModel_.reset();
        });
}
