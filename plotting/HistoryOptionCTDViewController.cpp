/*
 * Lets the user settle on a branch, a district and a project in a panel at the bottom of the
 * screen. Once the panel has appeared, the three are pre-filled in that order, each from its
 * stored choice or else from the first record the service returns, since each request needs the
 * ids found before it. The choice buttons ask the delegate for a picker, and picks come back
 * through InfoViewTD. Picks live in objBranch_, objDistrict_ and objProject_ and reach the store
 * only on confirm; cancelling discards them.
 */
#include "plotting/HistoryOptionCTDViewController.h"
#include "foundation/utilities/AlertTexts.h"

#include <nlohmann/json.hpp>

#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "foundation/controls/ActionButtons.h"
#include "objects/ObjectProxy.h"

namespace {

using AlertTexts::kAlertTitle;
constexpr const char* kChoicesIncomplete = "Bạn vui lòng Chọn đủ thông tin !";

// The keys "tDBranchList", "TDDistrict" and "projectList" also serve as the action types sent to
// the delegate and received by InfoViewTD, so a renamed key must change in all these places.
std::shared_ptr<ProjectObjRecord> storedChoice(const std::string& key) {
    return ProjectObjRecord::loadCustomObjectWithKey(key);
}

void alert(const std::string& message, const std::string& button = "OK") {
    VeveHelper::showAlertVCtrlYesNo(nullptr, kAlertTitle, message, button);
}

// A non-null record is not yet a pick: clearData leaves new records in the fields, so the id
// decides.
bool chosen(const std::shared_ptr<ProjectObjRecord>& r) { return r && !r->p_ID().empty(); }

}  // namespace

HistoryOptionCTDViewController::HistoryOptionCTDViewController()
    : SearchOptionViewController("HistoryOptionCTDViewController") {}

// Handlers of requests and buttons hold this instead of a strong pointer, so a pending answer does
// not keep the panel alive.
std::weak_ptr<HistoryOptionCTDViewController> HistoryOptionCTDViewController::weakSelf() {
    return sharedAs<HistoryOptionCTDViewController>();
}

void HistoryOptionCTDViewController::loadView() {
    CGRect bounds = UIScreen::mainScreen().bounds();
    // The root covers only the lowest 290 points: on a 568-point screen it starts at y 278.
    auto root = std::make_shared<UIView>(CGRectMake(0, bounds.size.height - 290, bounds.size.width, 290));
    contentView_ = std::make_shared<UIView>(root->bounds());
    contentView_->setOutletName("contentView");
    contentView_->setBackgroundColor(UIColor::whiteColor());
    root->addSubview(contentView_);
    CGFloat width = bounds.size.width;
    auto weak = weakSelf();
    auto button = [&](const std::string& outlet, const std::string& title, CGRect frame,
                      void (HistoryOptionCTDViewController::*action)()) {
        return ActionButtons::add(contentView_, outlet, title, frame, weak, action);
    };
    using H = HistoryOptionCTDViewController;
    // Two columns with 15-point margins and a 10-point gap: for a width of 320 the left button
    // spans 15 to 155 and the right one 165 to 305.
    branchButton_ = button("branchButton", "Chi nhánh", CGRectMake(15, 15, width / 2 - 20, 44), &H::selectBranchAction);
    districtButton_ = button("districtButton", "Quận/Huyện", CGRectMake(width / 2 + 5, 15, width / 2 - 20, 44),
                             &H::selectDistrictButton_action);
    // These two have no action, and setupUIButton disables them.
    moreDistrictButton_ = button("moreDistrictButton", "", CGRectMake(15, 65, width / 2 - 20, 44), nullptr);
    moreDistrictButtonUpdown_ = button("moreDistrictButtonUpdown", "", CGRectMake(width / 2 + 5, 65, 44, 44), nullptr);
    nameProjectButton_ = button("nameProjectButton", "Dự án", CGRectMake(15, 115, width - 30, 50),
                                &H::selectNameProjectButton_Aciton);
    confirmButton_ = button("confirmButton", "Xác nhận", CGRectMake(15, 220, width / 2 - 20, 44),
                            &H::confimButton_action);
    cancleButton_ = button("cancleButton", "Huỷ", CGRectMake(width / 2 + 5, 220, width / 2 - 20, 44), &H::cancleButton);
    setView(root);
}

void HistoryOptionCTDViewController::viewDidLoad() {
    SearchOptionViewController::viewDidLoad();
    setupUIButton();
}

void HistoryOptionCTDViewController::setupUIButton() {
    // These buttons show record names of unknown length, hence two lines and shrinking text.
    for (const auto& b : {branchButton_, districtButton_, nameProjectButton_}) {
        b->titleLabel()->setAdjustsFontSizeToFitWidth(true);
        b->titleLabel()->setNumberOfLines(2);
        b->titleLabel()->setTextAlignment(NSTextAlignmentCenter);
    }
    // The colour components run from 0 to 1, so 8-bit values are divided by 255: 144 becomes about
    // 0.56. The divisors need their decimal point, as integer division would give 0.
    confirmButton_->setBackgroundColor(UIColor(30.0 / 255.0, 144.0 / 255.0, 1.0, 1.0));
    cancleButton_->setBackgroundColor(UIColor(250.0 / 255.0, 44.0 / 255.0, 47.0 / 255.0, 1.0));
    moreDistrictButton_->setEnabled(false);
    moreDistrictButtonUpdown_->setEnabled(false);
}

void HistoryOptionCTDViewController::viewDidAppear(bool animated) {
    SearchOptionViewController::viewDidAppear(animated);
    auto weak = weakSelf();
    // Runs on each appearance, deferred through the main queue; the weak pointer covers a panel
    // that is released before its turn comes.
    VeveHelper::dispatchMain([weak] {
        if (auto self = weak.lock()) self->initDataBranchcompletion();
    });
}

// ==== Pre-fill ==================================================================

void HistoryOptionCTDViewController::initDataBranchcompletion() {
    if (auto branch = storedChoice("tDBranchList")) {
        objBranch_ = branch;
        branchButton_->setTitle(branch->p_Name());
        initDatadistrictWithBranchId(branch->p_ID());
        return;
    }
    auto weak = weakSelf();
    getBranchListcompletion([weak](const RecordList& list) {
        auto self = weak.lock();
        if (!self || list.empty()) return;
        self->objBranch_ = list.front();
        self->branchButton_->setTitle(list.front()->p_Name());
        self->initDatadistrictWithBranchId(list.front()->p_ID());
    });
}

void HistoryOptionCTDViewController::initDatadistrictWithBranchId(const std::string& branchId) {
    if (auto district = storedChoice("TDDistrict")) {
        // Only the title is set from the stored district, not objDistrict_; confimButton_action
        // reads the same stored record when the field holds no pick.
        districtButton_->setTitle(district->p_Name());
        // A district already picked on this panel takes precedence over the stored one for the
        // project request.
        initDataProjectWithBrandId(branchId, chosen(objDistrict_) ? objDistrict_->p_ID() : district->p_ID());
        return;
    }
    // Stops quietly, because getListDistrictWithBranchID would answer an empty id with an alert
    // the user did nothing to cause.
    if (branchId.empty()) return;
    auto weak = weakSelf();
    getListDistrictWithBranchID(branchId, [weak, branchId](const RecordList& list) {
        auto self = weak.lock();
        if (!self) return;
        if (!list.empty()) {
            self->objDistrict_ = list.front();
            self->districtButton_->setTitle(list.front()->p_Name());
        }
        // Goes on even without a district: the empty id prevents a project request, but a stored
        // project can still supply its title.
        self->initDataProjectWithBrandId(branchId, self->objDistrict_ ? self->objDistrict_->p_ID() : "");
    });
}

// Last link of the chain. The stored project is tried before the ids are checked, as showing its
// name needs neither of them.
void HistoryOptionCTDViewController::initDataProjectWithBrandId(const std::string& branchId,
                                                               const std::string& districtId) {
    if (auto project = storedChoice("projectList")) {
        nameProjectButton_->setTitle(project->p_Name());
        return;
    }
    if (branchId.empty() || districtId.empty()) return;
    auto weak = weakSelf();
    getProjectListWithBranchId(branchId, districtId, [weak](const std::optional<RecordList>& list) {
        auto self = weak.lock();
        if (!self) return;
        if (list && !list->empty()) {
            self->objProject_ = list->front();
        } else {
            self->objProject_ = std::make_shared<ProjectObjRecord>();
            self->objProject_->setP_ID(kNoProjectId);
            self->objProject_->setP_Name(kNoProjectName);
        }
        self->nameProjectButton_->setTitle(self->objProject_->p_Name());
    });
}

// ==== Loads ======================================================================

void HistoryOptionCTDViewController::loadRecords(
    const std::function<void(ObjectProxy::DictionaryCompletion, ObjectProxy::ErrorHandler)>& request,
    std::shared_ptr<ProjectObjRecord> (*parse)(const nlohmann::json&), bool answerRefusal,
    std::function<void(const RecordList&)> completion) {
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) return;
    showLoading();
    auto weak = weakSelf();
    // Either handler may be the one called, so each holds its own copy of completion.
    request(
        [weak, parse, answerRefusal, completion](const nlohmann::json& result, const std::string& code,
                                                 const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            RecordList list;
            if (code != "0") {
                alert(message);
                // After a refusal the caller hears back only if it asked to; it then gets the
                // empty list.
                if (!answerRefusal) return;
            } else if (result.is_array()) {
                // Elements that parse turns into null are skipped, so callers can use each record
                // without a check. A successful answer that is not an array gives an empty list.
                for (const auto& element : result)
                    if (auto r = parse(element)) list.push_back(r);
            }
            completion(list);
        },
        [weak, completion](const NSError& error) {
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            alert(error.localizedDescription());
            completion({});
        });
}

void HistoryOptionCTDViewController::getBranchListcompletion(std::function<void(const RecordList&)> completion) {
    // A refused branch list still answers, with no branch.
    loadRecords(
        [](ObjectProxy::DictionaryCompletion done, ObjectProxy::ErrorHandler failed) {
            ShareData::instance()->objectProxy()->GetBranchListByUser("", std::move(done), std::move(failed));
        },
        &ProjectObjRecord::parseBranchListRecord, true, std::move(completion));
}

void HistoryOptionCTDViewController::getListDistrictWithBranchID(const std::string& branchId,
                                                                 std::function<void(const RecordList&)> completion) {
    if (branchId.empty()) {
        alert("Vui lòng chọn Chi nhánh!");
        return;
    }
    // With answerRefusal false, a refused district list ends the pre-fill after the alert, and the
    // district and project stay as they were.
    loadRecords(
        [branchId](ObjectProxy::DictionaryCompletion done, ObjectProxy::ErrorHandler failed) {
            ShareData::instance()->objectProxy()->GetListDistrictByBranchID(branchId, std::move(done),
                                                                            std::move(failed));
        },
        &ProjectObjRecord::pasreDistricListRecord, false, std::move(completion));
}

// Has its own handlers instead of using loadRecords because this answer arrives already parsed, as
// an optional list. A refusal alerts without calling completion, while a transport error passes
// nullopt, which keeps it distinct from an empty list.
void HistoryOptionCTDViewController::getProjectListWithBranchId(
    const std::string& branchId, const std::string& districtId,
    std::function<void(const std::optional<RecordList>&)> completion) {
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) return;
    showLoading();
    auto weak = weakSelf();
    ShareData::instance()->objectProxy()->GetProjectListByBranchID(
        branchId, districtId,
        [weak, completion](const std::optional<RecordList>& list, const std::string& code,
                           const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            if (code != "0") {
                alert(message);
                return;
            }
            completion(list);
        },
        [weak, completion](const NSError& error) {
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            alert(error.localizedDescription());
            completion(std::nullopt);
        });
}

// ==== Choices, confirm, cancel ===================================================

void HistoryOptionCTDViewController::InfoViewTD(const std::shared_ptr<ProjectObjRecord>& entry,
                                                const std::string& actionType) {
    // No record means no pick, so the former choice and its title stay. An unknown action type
    // changes nothing either.
    if (!entry) return;
    if (actionType == "tDBranchList") {
        objBranch_ = entry;
        branchButton_->setTitle(entry->p_Name());
    } else if (actionType == "TDDistrict") {
        objDistrict_ = entry;
        districtButton_->setTitle(entry->p_Name());
    } else if (actionType == "projectList") {
        objProject_ = entry;
        nameProjectButton_->setTitle(entry->p_Name());
    }
}

void HistoryOptionCTDViewController::selectBranchAction() {
    // The panel does not open pickers itself; without a living delegate the tap has no effect.
    if (auto d = delegate_.lock()) d->showAlertActionSheetViewControlerWithType("tDBranchList");
}

void HistoryOptionCTDViewController::selectDistrictButton_action() {
    if (auto d = delegate_.lock()) d->showAlertActionSheetViewControlerWithType("TDDistrict");
}

void HistoryOptionCTDViewController::selectNameProjectButton_Aciton() {
    if (auto d = delegate_.lock()) d->showAlertActionSheetViewControlerWithType("projectList");
}

// A null field leaves its stored record as it was. When confimButton_action calls this, all three
// are set.
void HistoryOptionCTDViewController::saveDataDefauldWithObjBranch() {
    if (objBranch_) ProjectObjRecord::saveCustomObject(objBranch_, "tDBranchList");
    if (objDistrict_) ProjectObjRecord::saveCustomObject(objDistrict_, "TDDistrict");
    if (objProject_) ProjectObjRecord::saveCustomObject(objProject_, "projectList");
}

void HistoryOptionCTDViewController::confimButton_action() {
    // The set to confirm: this opening's picks, the stored choices for the
    // rest. It is checked before anything is stored.
    auto branch = chosen(objBranch_) ? objBranch_ : storedChoice("tDBranchList");
    auto district = chosen(objDistrict_) ? objDistrict_ : storedChoice("TDDistrict");
    auto project = chosen(objProject_) ? objProject_ : storedChoice("projectList");
    if (!branch || !district || !project) {
        alert(kChoicesIncomplete, "Đồng ý");
        return;
    }
    // District "0" is refused only for "insert"; with any other flagAction_ the same choice goes
    // through.
    if (flagAction_ == "insert" && district->p_ID() == "0") {
        alert("Bạn vui lòng chọn chi tiết Quận/Huyện !", "Đồng ý");
        return;
    }
    if (project->p_ID() == kNoProjectId) {
        alert(kChoicesIncomplete, "Đồng ý");
        return;
    }
    // The fields take over the set only after the checks, so a refused confirm leaves this
    // opening's picks unchanged.
    objBranch_ = branch;
    objDistrict_ = district;
    objProject_ = project;
    // Stored before the delegate is told, so that it finds the new branch and district in the
    // store; the call itself carries only the project.
    saveDataDefauldWithObjBranch();
    if (auto d = delegate_.lock()) d->confirmButtonWith(project);
    slideAway();
}

// Uses new records instead of null, so the fields can still be dereferenced, while chosen() looks
// at their ids.
void HistoryOptionCTDViewController::clearData() {
    objBranch_ = std::make_shared<ProjectObjRecord>();
    objDistrict_ = std::make_shared<ProjectObjRecord>();
    objProject_ = std::make_shared<ProjectObjRecord>();
}

void HistoryOptionCTDViewController::cancleButton() {
    // Drops only the picks in memory; the stored choices survive and fill the panel at its next
    // appearance.
    clearData();
    if (auto d = delegate_.lock()) d->showButtonOption();
    slideAway();
}

void HistoryOptionCTDViewController::slideAway() {
    CGRect screen = UIScreen::mainScreen().bounds();
    auto panel = view();
    UIView::animateWithDuration(0.5, [panel, screen] {
        // Sliding to y equal to the screen's height puts the panel just past the bottom edge. Only
        // the frame changes here; the view is not removed from its parent.
        panel->setFrame(CGRectMake(0, screen.size.height, screen.size.width, 296));
    });
}
