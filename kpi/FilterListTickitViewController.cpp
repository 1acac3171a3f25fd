/*
 * Collects an e-mail, a status and two dates and passes them on as one filter record. The button
 * titles are the working copy of the e-mail and the dates, while the status id lives only in
 * filterModel_, so whoever writes back a picked status must set it in the record as well as on the
 * button. Each appearance refills the form from the kept filter or from defaults. Picks go out
 * through the weakly held delegate, and confirming copies the titles into the record, checks it,
 * keeps it and hands it over.
 */
#include "kpi/FilterListTickitViewController.h"

#include "foundation/helper/VeveHelper.h"
#include "foundation/utilities/DatetimeConvert.h"
#include "kpi/KpiLayout.h"

FilterListTickitViewController::FilterListTickitViewController() : BaseKPIUserController(kNibName) {}

void FilterListTickitViewController::loadView() {
    using namespace KpiLayout;
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, 375, 300));
    root->setBackgroundColor(UIColor::whiteColor());
    auto weak = weakAs<FilterListTickitViewController>();
    using Self = FilterListTickitViewController;
    caption(root, "Email", CGRectMake(16, 16, 90, 40));
    emailButton_ = button<Self, UIComboBox>(root, "emailButton", kChooseEmail, CGRectMake(110, 16, 249, 40), weak,
                                            &Self::emailButton_touchupinside);
    caption(root, "Trạng thái", CGRectMake(16, 66, 90, 40));
    statusButton_ = button<Self, UIComboBox>(root, "statusButton", kChooseStatus, CGRectMake(110, 66, 249, 40), weak,
                                             &Self::statusButton_touchupinside);
    caption(root, "Từ ngày", CGRectMake(16, 116, 90, 40));
    fromDatebutton_ = button(root, "fromDatebutton", "", CGRectMake(110, 116, 249, 40), weak,
                             &Self::fromDateButton_touchupinside);
    caption(root, "Đến ngày", CGRectMake(16, 166, 90, 40));
    toDateButton_ =
        button(root, "toDateButton", "", CGRectMake(110, 166, 249, 40), weak, &Self::toDateButton_touchupinside);
    fitterButton_ =
        button(root, "fitterButton", "Lọc", CGRectMake(16, 230, 165, 44), weak, &Self::conformButton_touchupinside);
    cancleButton_ =
        button(root, "cancleButton", "Huỷ", CGRectMake(194, 230, 165, 44), weak, &Self::cancleButton_touchupinside);
    setView(root);
}

// Has to run before the first appearance, since setDataWithDataCase writes the default status into
// this record when no filter is kept.
void FilterListTickitViewController::viewDidLoad() { filterModel_ = std::make_shared<FilterTickitModel>(); }

void FilterListTickitViewController::viewWillAppear(bool) { setDataWithDataCase(); }

void FilterListTickitViewController::setDataWithDataCase() {
    if (auto kept = FilterTickitModel::kept()) {
        fromDatebutton_->setTitle(kept->fromDate());
        toDateButton_->setTitle(kept->toDate());
        emailButton_->setTitle(kept->email());
        statusButton_->setTitle(kept->statusTitle());
        // The kept record replaces the form's own, which brings its status id along; no button
        // title could restore that. The defaults below are then skipped.
        filterModel_ = kept;
        return;
    }
    fromDatebutton_->setTitle(DatetimeConvert::getCurrentDateStringWithFormater("dd-MM-yyyy"));
    toDateButton_->setTitle(DatetimeConvert::getCurrenDateStringKPI());
    statusButton_->setTitle(kChooseStatus);
    // The form shows no status, so the record holds none either: a confirm
    // cannot pass on a status the user does not see.
    filterModel_->setStatusId(0);
    filterModel_->setStatusTitle("");
    // The e-mail can be chosen only in rating mode and by a role other than kRoleWithoutRating.
    // With isRating_ false the role does not matter: the button is locked on the user's own
    // address, which then serves as the e-mail on confirm.
    bool ownEmailOnly = KpiDefaults::text(KpiDefaults::kRole) == MainKPIUserModel::kRoleWithoutRating || !isRating_;
    emailButton_->setEnabled(!ownEmailOnly);
    emailButton_->setTitle(ownEmailOnly ? KpiDefaults::text(KpiDefaults::kEmailUser) : kChooseEmail);
}

void FilterListTickitViewController::offerList(const std::string& kind, const std::string& idJob,
                                               std::vector<std::shared_ptr<ProjectObjRecord>>& kept) {
    if (!kept.empty()) {
        if (auto delegate = delegate_.lock()) delegate->showAlertActionSheetViewControlerWithType(kind, kept);
        return;
    }
    auto weak = weakAs<FilterListTickitViewController>();
    // The answer comes later, when this form may be gone, so the callback does not capture the
    // reference to the list. It records which list was meant, by address, and picks it again from
    // the live object.
    bool isMail = &kept == &arrayListMail_;
    getListOptionResWithType(kind, idJob, [weak, kind, isMail](const auto& list) {
        auto self = weak.lock();
        // No list means the load was refused or failed, and the loader has already shown its
        // alert. The member stays empty, so the next touch loads again.
        if (!self || !list) return;
        auto& held = isMail ? self->arrayListMail_ : self->arrayListStatus_;
        held = *list;
        if (auto delegate = self->delegate_.lock()) delegate->showAlertActionSheetViewControlerWithType(kind, held);
    });
}

void FilterListTickitViewController::emailButton_touchupinside() { offerList("email", "0", arrayListMail_); }

void FilterListTickitViewController::statusButton_touchupinside() {
    // The status list depends on the rating mode but is loaded once, so setIsRating belongs before
    // the first touch of this button.
    offerList("status", isRating_ ? "2" : "1", arrayListStatus_);
}

void FilterListTickitViewController::fromDateButton_touchupinside() {
    if (auto delegate = delegate_.lock())
        delegate->openDateViewDelegate_KPIUserWithType(kFromDateFilter, fromDatebutton_->currentTitle());
}

void FilterListTickitViewController::toDateButton_touchupinside() {
    if (auto delegate = delegate_.lock())
        delegate->openDateViewDelegate_KPIUserWithType(kToDateFilter, toDateButton_->currentTitle());
}

bool FilterListTickitViewController::isCheckValiadtionConformbutton() const {
    // The prompt counts as no e-mail because confirm copies the button title as it stands: an
    // untouched button yields "Chọn Email" and fails here. Status id 0 means none chosen. The
    // dates are not examined.
    return !filterModel_->email().empty() && filterModel_->email() != kChooseEmail && filterModel_->statusId() != 0;
}

void FilterListTickitViewController::conformButton_touchupinside() {
    // The titles are copied before the check because the check reads the record and not the
    // buttons. A refused confirm therefore changes the form's record, but neither keeps it nor
    // hands it on.
    filterModel_->setFromDate(fromDatebutton_->currentTitle());
    filterModel_->setToDate(toDateButton_->currentTitle());
    filterModel_->setEmail(emailButton_->currentTitle());
    if (!isCheckValiadtionConformbutton()) {
        showMessage(kCheckEntries);
        return;
    }
    // Kept before the delegate is called, so a host that looks up the kept filter while handling
    // the confirm finds this one.
    FilterTickitModel::keep(filterModel_);
    if (auto delegate = delegate_.lock()) delegate->confirmButtonWith(filterModel_);
}

// With nothing kept, the next appearance fills the form with the defaults.
void FilterListTickitViewController::resetValue() { FilterTickitModel::keep(nullptr); }

void FilterListTickitViewController::cancleButton_touchupinside() {
    // The filter is forgotten before the host hears of the cancel, so a list reloaded in
    // cancleAction no longer finds it.
    resetValue();
    if (auto delegate = delegate_.lock()) delegate->cancleAction();
}
