/*
 * Builds an agency form in code, fills it from the detail record held in ShareData and lets the
 * user choose a contract. loadView creates the views; viewDidLoad styles them and calls
 * loadDataWithType, so the action type has to be set before the view loads. A tap on the contract
 * button fetches a list and shows it in a sheet, and the chosen entry returns through InfoViewTD,
 * which fetches its detail, stores it in ShareData and fills the form again. Request callbacks
 * hold the page weakly, so a late answer leaves a destroyed page alone.
 */
#include "agencies/InfoAgencySubDetailViewController.h"

#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "objects/ObjectProxy.h"

namespace {
// The read-only fields, in the page's order, with their captions.
const std::vector<std::pair<std::string, std::string>>& infoFields() {
    // The list is built on the first call and then shared by reference. Its order sets the
    // vertical order of the fields, and its outlet names must match those used in
    // loadDataWithType, where the result of field() is dereferenced without a check.
    static const std::vector<std::pair<std::string, std::string>> fields = {
        {"nameAgencyTextField", "Tên đại lý"},     {"typeAgencyTextField", "Loại hình"},
        {"addressTextField", "Địa chỉ"},           {"wardTextField", "Phường/Xã"},
        {"districtTextField", "Quận/Huyện"},       {"managerTextField", "Quản lý"},
        {"contract_sum_TextField", "Số hợp đồng"}, {"contract_date_TextField", "Ngày ký"},
        {"branchTextField", "Chi nhánh"},
    };
    return fields;
}
}  // namespace

InfoAgencySubDetailViewController::InfoAgencySubDetailViewController() : BaseAgencyViewController() {}

// Searches the created fields one by one for the outlet name. An unknown name gives nullptr, and
// so does each name before loadView has filled fields_.
std::shared_ptr<UITextField> InfoAgencySubDetailViewController::field(const std::string& outlet) const {
    for (const auto& f : fields_)
        if (f->outletName() == outlet) return f;
    return nullptr;
}

void InfoAgencySubDetailViewController::loadView() {
    CGRect bounds = UIScreen::mainScreen().bounds();
    CGFloat width = bounds.size.width;
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, width, bounds.size.height));
    root->setBackgroundColor(UIColor::whiteColor());
    // The label and the move button share the first row. On a screen 375 wide the label runs from
    // 15 to 310 and the button from 315 to 360, which leaves a gap of 5 and a right margin of 15.
    locationLabel_ = std::make_shared<UILabel>(CGRectMake(15, 10, width - 80, 36));
    locationLabel_->setOutletName("locationLabel");
    editLocationButton_ = UIButton::buttonWithType(UIButtonTypeCustom);
    editLocationButton_->setFrame(CGRectMake(width - 60, 10, 45, 36));
    editLocationButton_->setOutletName("editLocationButton");
    editLocationButton_->setTitle("Di chuyển");
    regionLabel_ = std::make_shared<UILabel>(CGRectMake(15, 52, width - 30, 36));
    regionLabel_->setOutletName("regionLabel");
    contractNumberButton_ = std::make_shared<UIComboBox>();
    contractNumberButton_->setFrame(CGRectMake(15, 94, width - 30, 36));
    contractNumberButton_->setOutletName("contractNumberButton");
    contractNumberButton_->setTitle("Chọn số hợp đồng");
    for (const auto& view : std::vector<std::shared_ptr<UIView>>{locationLabel_, editLocationButton_, regionLabel_,
                                                                 contractNumberButton_})
        root->addSubview(view);
    // Rows are 36 high with a gap of 6, hence the step of 42: 10, 52, 94, then 136 for the first
    // text field. The nine fields end with one at 472, whose lower edge is at 508.
    CGFloat y = 136;
    for (const auto& [outlet, caption] : infoFields()) {
        auto textField = std::make_shared<UITextField>(CGRectMake(15, y, width - 30, 36));
        textField->setOutletName(outlet);
        textField->setPlaceholder(caption);
        root->addSubview(textField);
        fields_.push_back(textField);
        y += 42;
    }
    // The page owns its buttons and the buttons keep their actions, so capturing the page strongly
    // would form a cycle that never frees it.
    auto weak = weakAs<InfoAgencySubDetailViewController>();
    contractNumberButton_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->contractNumber_ToucupInSide();
        },
        UIControlEventTouchUpInside);
    editLocationButton_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->editLocation_touchupInside();
        },
        UIControlEventTouchUpInside);
    setView(root);
}

void InfoAgencySubDetailViewController::viewDidLoad() {
    BaseAgencyViewController::viewDidLoad();
    locationLabel_->layer()->setBorderWidth(1);
    // The divisor is written 255.0 to keep the fraction, about 0.92; an integer division would
    // give 0.
    locationLabel_->layer()->setBorderColor(UIColor(0.8, 235 / 255.0, 1, 1));
    locationLabel_->layer()->setCornerRadius(6);
    locationLabel_->setClipsToBounds(true);
    regionLabel_->formatBorderLabel();
    contractNumberButton_->formatBorderButton();
    auto self = sharedAs<InfoAgencySubDetailViewController>();
    for (const auto& f : fields_) {
        VeveHelper::formatBorderTextField(f);
        // The page answers false in textFieldShouldBeginEditing, and being the delegate is what
        // makes these fields read-only.
        f->setDelegate(self);
    }
    loadDataWithType(actionType_);
}

// "update" shows the whole record and locks the contract. "insert" shows only position and
// province and leaves the text fields as they are until a contract is chosen. Other values, such
// as the "info" sent by InfoViewTD, fill in the contract data but leave the position and province
// labels untouched.
void InfoAgencySubDetailViewController::loadDataWithType(const std::string& type) {
    auto agency = ShareData::instance()->detailAgencyModel();
    if (!agency) return;
    // Captures by reference, which holds because it is called only within this method. The
    // "insert" branch does not call it.
    auto fill = [&] {
        field("nameAgencyTextField")->setText(agency->agencyName());
        field("typeAgencyTextField")->setText(agency->legalTypeName());
        field("contract_date_TextField")->setText(agency->dateSignContract());
        field("managerTextField")->setText(agency->managementOfAgency());
        field("contract_sum_TextField")->setText(agency->totalContractOfAgency());
        field("addressTextField")->setText(agency->address());
        field("wardTextField")->setText(agency->wardName());
        field("districtTextField")->setText(agency->districtName());
        field("branchTextField")->setText(agency->branchFullNameVN());
    };
    if (type == "update") {
        locationLabel_->setText(agency->latlng1());
        regionLabel_->setText(agency->provinceName());
        contractNumberButton_->setTitle(agency->codeContract());
        contractNumberButton_->setEnabled(false);
        editLocationButton_->setHidden(false);
        fill();
    } else if (type == "insert") {
        locationLabel_->setText(agency->latlng1());
        // For a new agency the province comes from the store and not from the agency record; with
        // none stored the label is emptied.
        auto province = AgencyStore::region();
        regionLabel_->setText(province ? province->p_Name() : "");
        contractNumberButton_->setEnabled(true);
        editLocationButton_->setHidden(true);
    } else {
        contractNumberButton_->setTitle(agency->codeContract());
        fill();
        // A contract chosen for a new agency starts without photographs: the
        // stored ones of its detail are not the new agency's, so the flag
        // they set goes with them (the photos page sets it again when one
        // of its slots holds a photograph).
        agency->setImages({});
        agency->setIsCheckImage(false);
    }
}

// Asks for the contracts of the stored province with an empty search text. With no province
// stored, an empty region id is sent.
void InfoAgencySubDetailViewController::contractNumber_ToucupInSide() {
    auto weak = weakAs<InfoAgencySubDetailViewController>();
    getListContractWithRegionId(AgencyStore::regionId().value_or(""), "", [weak](const auto& list) {
        auto self = weak.lock();
        if (!self) return;
        // A refusal or failure arrives as no list, and it ends in the same message as a list
        // without entries.
        if (list && !list->empty()) {
            self->showWithArrayList(*list, self->stringSelected_);
            return;
        }
        self->showMessage("Không tìm thấy hợp đồng nào!\r Vui lòng chọn tỉnh thành khác!");
    });
}

// Wraps the service call with the loading indicator and reduces its outcomes to one optional list:
// only code "0" passes the list on, while other codes and transport errors give nullopt. When the
// network check fails, the method returns without calling the completion.
void InfoAgencySubDetailViewController::getListContractWithRegionId(const std::string& regionId,
                                                                    const std::string& searchText,
                                                                    ContractsCompletion completion) {
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) return;
    showLoading();
    auto weak = weakAs<InfoAgencySubDetailViewController>();
    ShareData::instance()->objectProxy()->getListContractWithRegionId(
        regionId, 2, searchText,
        [weak, completion](const auto& list, const std::string& code, const std::string&) {
            if (auto self = weak.lock()) self->stopLoading();
            // The completion runs even if the page is already gone, so a caller has to check its
            // own weak pointer, as contractNumber_ToucupInSide does.
            if (completion) completion(code == "0" ? list : std::nullopt);
        },
        [weak, completion](const NSError&) {
            if (auto self = weak.lock()) self->stopLoading();
            if (completion) completion(std::nullopt);
        });
}

void InfoAgencySubDetailViewController::showWithArrayList(const std::vector<std::shared_ptr<ProjectObjRecord>>& list,
                                                          const std::string& selectedId) {
    // One list controller is created on first use and kept, so its type, delegate, entries and
    // selection are set again each time it is shown.
    if (!infoViewControler_) infoViewControler_ = std::make_shared<InfoViewViewController>();
    CGRect bounds = UIScreen::mainScreen().bounds();
    infoViewControler_->setActionType("SEARCH_CONTRACT_AGENCY");
    infoViewControler_->setInfoViewTDDelegate(sharedAs<InfoAgencySubDetailViewController>());
    infoViewControler_->setArrObjList(list);
    infoViewControler_->setName(selectedId);
    // The view is loaded before the table is used. On a later showing it is already loaded, and
    // reloadData is what brings the new entries in.
    infoViewControler_->loadViewIfNeeded();
    infoViewControler_->infoTableView()->reloadData();
    sheet_ = InfoViewViewController::showInActionSheet(sharedAs<UIViewController>(), infoViewControler_,
                                                       CGSizeMake(bounds.size.width, bounds.size.height / 2));
}

// Handles the entry picked in the sheet. The delegate is told to forbid scrolling before the
// detail is requested, and is asked for its check once the answer has come.
void InfoAgencySubDetailViewController::InfoViewTD(const std::shared_ptr<ProjectObjRecord>& entry,
                                                   const std::string&) {
    if (!entry) return;
    if (auto d = delegate_.lock()) d->forbidPageScroll();
    auto weak = weakAs<InfoAgencySubDetailViewController>();
    getAgencyDetailWithAgencyId(entry->p_ID(), [weak, entry](const std::shared_ptr<DetailAgencyModel>& agency) {
        auto self = weak.lock();
        if (!self) return;
        // Without a detail record, the earlier selection, the shared record and the form all stay
        // as they were.
        if (agency) {
            self->stringSelected_ = entry->p_ID();
            // Must come before loadDataWithType, which reads the record back from ShareData.
            ShareData::instance()->setDetailAgencyModel(agency);
            self->loadDataWithType("info");
            // Set after loadDataWithType, because that call puts the record's contract code in the
            // title and would overwrite the entry's name.
            self->contractNumberButton_->setTitle(entry->p_Name());
            self->contractNumberButton_->setTitleColor(UIColor::blackColor());
        }
        // Runs whether or not a detail was received, so the delegate hears the end of a failed
        // load too.
        if (auto d = self->delegate_.lock()) d->checkValidationUploadWithActionType(self->actionType_);
    });
    if (auto sheet = sheet_.lock()) sheet->dismissViewControllerAnimated(true);
}

void InfoAgencySubDetailViewController::editLocation_touchupInside() {
    auto agency = ShareData::instance()->detailAgencyModel();
    auto rights = AgencyStore::permission();
    // Rights that are not stored count as refused, just like rights that do not grant the update.
    if (rights && AgencyPermissionModel::granted(rights->isUpdate())) {
        // The move carries only position, name and contract code; the agency's name travels in the
        // contract name field.
        auto move = std::make_shared<ListAgencyMode>();
        move->setLatlng1(agency->latlng1());
        move->setContractName(agency->agencyName());
        move->setCodeContract(agency->codeContract());
        if (auto d = delegate_.lock()) d->editLocaitonWihtLocation(move, "update_location_agnecy");
        return;
    }
    showRightsRefusal("Bạn không có quyền chỉnh sửa đại lý", agency->agencyName(), "Vui lòng chọn đại lý khác!");
}
