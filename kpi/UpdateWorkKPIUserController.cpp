/*
 * Runs the first step of creating, changing or viewing a ticket: group, job group, job, job mode
 * and receive method. Choices go straight into the ticket held by ShareData, while the screen
 * keeps the option lists and shows the names. viewDidLoad picks the path by action type, which
 * must be set before then; option answers arrive in callbacks that fill the lists, the ticket and
 * the buttons. A change of job group reloads the jobs, and checkShowViewJobModeWithType brings the
 * layout and receive method into line with the two mode boxes. The next button checks the entries
 * and pushes the last step with the same action type.
 */
#include "kpi/UpdateWorkKPIUserController.h"

#include "foundation/registries/ShareData.h"
#include "kpi/KpiLayout.h"
#include "kpi/UpdateWorkKPIUserLastStepController.h"
#include "platform/ui/UIScrollView.h"

UpdateWorkKPIUserController::UpdateWorkKPIUserController() : BaseKPIUserController(kNibName) {}

// Returns the shared ticket, not a copy, so a choice is stored as soon as it is made, not when the
// next button is pressed. Callers use the result without a null check: a ticket must be in
// ShareData before this screen loads.
std::shared_ptr<DetailTickitModel> UpdateWorkKPIUserController::ticket() {
    return ShareData::instance()->detailTickitModel();
}

void UpdateWorkKPIUserController::loadView() {
    using namespace KpiLayout;
    using Self = UpdateWorkKPIUserController;
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, 375, 667));
    root->setBackgroundColor(UIColor::whiteColor());
    scrollView_ = part<UIScrollView>(root, "scrollView", CGRectMake(0, 64, 375, 603));
    auto form = scrollView_;
    auto weak = weakAs<Self>();
    caption(form, "Mã phiếu", CGRectMake(16, 10, 343, 20));
    tickitIdLabel_ = part<UILabel>(form, "tickitIdLabel", CGRectMake(16, 32, 343, 40));
    caption(form, "Tên nhóm", CGRectMake(16, 80, 343, 20));
    groupNameButton_ = button<Self, UIComboBox>(form, "groupNameButton", "", CGRectMake(16, 102, 343, 44), weak,
                                                &Self::gruopName_TouchUpInSide);
    caption(form, "Nhóm công việc", CGRectMake(16, 154, 343, 20));
    gruopWorkButton_ = button<Self, UIComboBox>(form, "gruopWorkButton", "", CGRectMake(16, 176, 343, 44), weak,
                                                &Self::gruopWork_TouchUpInSide);
    caption(form, "Tên công việc thực hiện", CGRectMake(16, 228, 343, 20));
    nameJobDoingButton_ = button<Self, UIComboBox>(form, "nameJobDoingButton", "", CGRectMake(16, 250, 343, 44),
                                                   weak, &Self::nameJobDoing_touchupinside);
    caption(form, "Chủ động", CGRectMake(56, 310, 120, 30));
    initiativeCheckBox_ = part<CustomUICheckbox>(form, "initiativeCheckBox", CGRectMake(16, 310, 30, 30));
    initiativeCheckBox_->setAccessibilityLabel("Chủ động");
    onTouch(initiativeCheckBox_, weak, &Self::initiativeCheckBox_TouchUpInSide);
    caption(form, "Bị động", CGRectMake(236, 310, 120, 30));
    passiveCheckBox_ = part<CustomUICheckbox>(form, "passiveCheckBox", CGRectMake(196, 310, 30, 30));
    passiveCheckBox_->setAccessibilityLabel("Bị động");
    onTouch(passiveCheckBox_, weak, &Self::passiveCheckBox_TouchUpInSide);
    caption(form, "Phương thức nhận việc", CGRectMake(16, 350, 343, 20));
    personGiveJobButton_ = button<Self, UIComboBox>(form, "personGiveJobButton", "", CGRectMake(16, 372, 343, 44),
                                                    weak, &Self::personGiveJob_TouchUpInSide);
    // The title and value labels are children of this view, so their frames count from its top.
    // Its height and the form's height are changed together through the constraints below.
    viewjobMode_ = part<UIView>(form, "viewjobMode", CGRectMake(0, 424, 375, kPassiveAreaHeight));
    methodReceiveTitleLabel_ = part<UILabel>(viewjobMode_, "methodReceiveTitleLabel", CGRectMake(16, 0, 343, 20));
    methodReceiveTitleLabel_->setText("Người giao việc");
    methodReceiveValueLabel_ = part<UILabel>(viewjobMode_, "methodReceiveValueLabel", CGRectMake(16, 24, 343, 44));
    nextStepbutton_ = button(form, "nextStepbutton", "Tiếp theo", CGRectMake(16, 520, 343, 50), weak,
                             &Self::nextStep_touchupinside);
    heightViewJobModConstraint_ = constraint(form, "heightViewJobModConstraint", kPassiveAreaHeight);
    heightViewConstraint_ = constraint(form, "heightViewConstraint", kFormHeightPassive);
    bottomConstaint_ = constraint(root, "bottomConstaint", 0);
    setView(root);
}

void UpdateWorkKPIUserController::viewDidLoad() {
    // The base's asking back button: "Chưa lưu dữ liệu. Vẫn tiếp tục ?" in
    // every mode.
    navigationItem()->setLeftBarButtonItem(leftMenuBarButtonItemBaseStep(kLeaveAsking));
    initlayoutComboBox();
    loadDataWithActionType();
}

// Styles only the two read-only labels; the combo boxes are not touched here.
void UpdateWorkKPIUserController::initlayoutComboBox() {
    tickitIdLabel_->formatBorderLabel();
    tickitIdLabel_->setAdjustsFontSizeToFitWidth(true);
    methodReceiveValueLabel_->formatBorderLabel();
}

// Locks or frees the choices but not the next button, so the last step can also be reached in view
// mode. checkShowViewJobModeWithType sets personGiveJobButton_ again by job mode, so it has to run
// after this.
void UpdateWorkKPIUserController::setEnabeldWith(bool enabled) {
    for (const auto& combo : {groupNameButton_, gruopWorkButton_, nameJobDoingButton_, personGiveJobButton_})
        combo->setEnabled(enabled);
    initiativeCheckBox_->setEnabled(enabled);
    passiveCheckBox_->setEnabled(enabled);
}

// ==== Loading ======================================================================

void UpdateWorkKPIUserController::loadDataWithActionType() {
    if (actionType_ == kUpdate) {
        setTitle(kTitleUpdate);
        setEnabeldWith(true);
        loadDataWithStepOne();
        return;
    }
    // Whatever is neither update nor a create mode is shown as a view, with its fields locked.
    if (!isCreateMode(actionType_)) {
        setTitle(kTitleView);
        setEnabeldWith(false);
        loadDataWithStepOne();
        return;
    }
    setTitle(kTitleCreate);
    // The boxes are set before the lists are requested, because receiveMethodsArrived ends in
    // checkShowViewJobModeWithType, which reads them to decide between the two modes.
    initiativeCheckBox_->setChecked(true);
    passiveCheckBox_->setChecked(false);
    auto weak = weakAs<UpdateWorkKPIUserController>();
    getListOptionResWithType(kGroupName, "0", [weak](const std::optional<OptionList>& list) {
        auto self = weak.lock();
        if (!self) return;
        // A failed and an empty answer are treated alike: the button says there is no data and the
        // ticket's group id stays as it was.
        if (!list || list->empty()) {
            self->groupNameButton_->setTitle(kNoData);
            return;
        }
        self->arrayListGruopName_ = *list;
        ticket()->setIdGroup(list->front()->p_ID());
        self->groupNameButton_->setTitle(list->front()->p_Name());
    });
    getListOptionResWithType(kJobGroup, "0", [weak](const std::optional<OptionList>& list) {
        auto self = weak.lock();
        if (!self) return;
        if (!list || list->empty()) {
            self->gruopWorkButton_->setTitle(kNoData);
            return;
        }
        self->arrayListGruopJob_ = *list;
        ticket()->setIdJobGroup(list->front()->p_ID());
        self->gruopWorkButton_->setTitle(list->front()->p_Name());
        // The jobs depend on the job group, so they can be requested only once the first group is
        // known.
        self->loadJobsOfGroup(list->front()->p_ID());
    });
    getListOptionResWithType(kMethodReceive, "0", [weak](const std::optional<OptionList>& list) {
        if (auto self = weak.lock()) self->receiveMethodsArrived(list);
    });
}

// Takes the last method as the initiative one and keeps it for later switches of mode. A failed
// answer changes nothing. If passive is ticked by now, the title set here is replaced at the end
// by the first passive method.
void UpdateWorkKPIUserController::receiveMethodsArrived(const std::optional<OptionList>& list) {
    if (!list) return;
    ticket()->setAssignBy(KpiDefaults::text(KpiDefaults::kEmailManager));
    if (!list->empty()) {
        objectMethodReceiveUser_ = list->back();
        personGiveJobButton_->setTitle(objectMethodReceiveUser_->p_Name());
    } else {
        objectMethodReceiveUser_.reset();
        personGiveJobButton_->setTitle(kNoData);
    }
    // Tells the display step whether the list was empty. Without that flag it would find no
    // initiative method, request the list again, get the same empty answer and go round without
    // end.
    checkShowViewJobModeWithType(list->empty());
}

// Replaces the job list and preselects its first job, both on loading a new ticket and after
// another job group is picked.
void UpdateWorkKPIUserController::loadJobsOfGroup(const std::string& jobGroupId) {
    auto weak = weakAs<UpdateWorkKPIUserController>();
    getListOptionResWithType(kJobTitle, jobGroupId, [weak](const std::optional<OptionList>& list) {
        auto self = weak.lock();
        if (!self) return;
        auto record = ticket();
        if (!list || list->empty()) {
            self->arrayListJobName_.clear();
            // Clearing the id drops a job that belonged to the former group, and makes the check
            // before the next step fail until a job is chosen.
            record->setJobID(std::nullopt);
            self->nameJobDoingButton_->setTitle(kNoData);
            return;
        }
        self->arrayListJobName_ = *list;
        const auto& first = list->front();
        record->setJobID(first->p_ID());
        // The two titles belong to the job, so they are stored together with its id wherever a job
        // is chosen.
        record->setWorkNumTitle(first->workNumTitle());
        record->setWorkloadNumTitle(first->workloadNumTitle());
        self->nameJobDoingButton_->setTitle(first->p_Name());
    });
}

// Shows an existing ticket from its stored names first; the two requests then add what the ticket
// lacks. Nothing is preselected here, so the stored choices stay.
void UpdateWorkKPIUserController::loadDataWithStepOne() {
    auto record = ticket();
    tickitIdLabel_->setText(record->ticketCode());
    groupNameButton_->setTitle(record->groupName());
    gruopWorkButton_->setTitle(record->jobGroupName());
    nameJobDoingButton_->setTitle(record->jobName());
    methodReceiveValueLabel_->setText(record->assignBy());
    // Job mode 1 is initiative; any other value is shown as passive.
    bool initiative = record->jobMode() == 1;
    initiativeCheckBox_->setChecked(initiative);
    passiveCheckBox_->setChecked(!initiative);
    auto weak = weakAs<UpdateWorkKPIUserController>();
    getListOptionResWithType(kJobTitle, record->idJobGroup().value_or(""), [weak](const std::optional<OptionList>& list) {
        auto self = weak.lock();
        if (!self || !list) return;
        self->arrayListJobName_ = *list;
        auto held = ticket();
        // Looks up the held job only to refresh its two titles. Without a match they keep their
        // values. The stored list also lets the job picker open without another request.
        for (const auto& job : *list) {
            if (held->jobID() && job->p_ID() == *held->jobID()) {
                held->setWorkNumTitle(job->workNumTitle());
                held->setWorkloadNumTitle(job->workloadNumTitle());
                break;
            }
        }
    });
    getListOptionResWithType(kMethodReceive, "0", [weak](const std::optional<OptionList>& list) {
        auto self = weak.lock();
        if (!self || !list || list->empty()) return;
        int64_t method = ticket()->methodReceive();
        // The initiative method is found by its place at the end of the list, the others by
        // comparing the id as a number. Without a match the title stays unchanged.
        if (method == kInitiativeMethodValue) {
            self->personGiveJobButton_->setTitle(list->back()->p_Name());
            return;
        }
        for (const auto& option : *list) {
            if (KpiText::integerValue(option->p_ID()) == method) {
                self->personGiveJobButton_->setTitle(option->p_Name());
                break;
            }
        }
    });
    checkShowViewJobModeWithType();
}

// ==== Mode display =================================================================

void UpdateWorkKPIUserController::checkShowViewJobModeWithType(bool afterEmptyAnswer) {
    // Brings layout, ticket and receive method into line with the ticked box. It reads the
    // initiative box, so both boxes must be set before the call. afterEmptyAnswer tells it that
    // the methods were just requested and came back empty.
    auto record = ticket();
    bool create = isCreateMode(actionType_);
    if (initiativeCheckBox_->isChecked()) {
        viewjobMode_->setHidden(true);
        methodReceiveTitleLabel_->setHidden(true);
        methodReceiveValueLabel_->setHidden(true);
        heightViewJobModConstraint_->setConstant(0);
        heightViewConstraint_->setConstant(kFormHeightInitiative);
        personGiveJobButton_->setEnabled(false);
        // Outside create mode an initiative ticket is only displayed here: its stored method is
        // kept, and nextStep_touchupinside writes the job mode.
        if (!create) return;
        record->setJobMode(1);
        if (objectMethodReceiveUser_) {
            record->setMethodReceive(KpiText::integerValue(objectMethodReceiveUser_->p_ID()));
            personGiveJobButton_->setTitle(objectMethodReceiveUser_->p_Name());
        } else if (!afterEmptyAnswer) {
            // The initiative method is not known yet. receiveMethodsArrived stores it and calls
            // this method again, which then takes the branch above.
            auto weak = weakAs<UpdateWorkKPIUserController>();
            getListOptionResWithType(kMethodReceive, "0", [weak](const std::optional<OptionList>& list) {
                if (auto self = weak.lock()) self->receiveMethodsArrived(list);
            });
        }
        return;
    }
    viewjobMode_->setHidden(false);
    methodReceiveTitleLabel_->setHidden(false);
    methodReceiveValueLabel_->setHidden(false);
    heightViewJobModConstraint_->setConstant(kPassiveAreaHeight);
    heightViewConstraint_->setConstant(kFormHeightPassive);
    // Overrides setEnabeldWith for this one button: passive work lets the user choose the method,
    // except in view mode.
    personGiveJobButton_->setEnabled(actionType_ != kView);
    record->setJobMode(2);
    if (create) {
        if (!arrayListMethodReceviePassive_.empty()) {
            chooseFirstPassiveMethod();
        } else {
            auto weak = weakAs<UpdateWorkKPIUserController>();
            getListOptionResWithType(kMethodReceive, "0", [weak](const std::optional<OptionList>& list) {
                auto self = weak.lock();
                if (!self) return;
                // Keeps all methods but the last, which is the initiative one. An answer of A, B,
                // C leaves A and B, and A is chosen; an answer of A alone leaves none and the
                // button says there is no data. The check for an empty list must come first, since
                // end() - 1 is invalid there.
                if (list && !list->empty()) self->arrayListMethodReceviePassive_.assign(list->begin(), list->end() - 1);
                if (self->arrayListMethodReceviePassive_.empty()) {
                    self->personGiveJobButton_->setTitle(kNoData);
                    return;
                }
                self->chooseFirstPassiveMethod();
            });
        }
    }
    methodReceiveValueLabel_->setText(KpiDefaults::text(KpiDefaults::kEmailManager));
}

// Needs a non-empty passive list, as front() is undefined on an empty one; both callers check this
// first.
void UpdateWorkKPIUserController::chooseFirstPassiveMethod() {
    const auto& first = arrayListMethodReceviePassive_.front();
    ticket()->setMethodReceive(KpiText::integerValue(first->p_ID()));
    personGiveJobButton_->setTitle(first->p_Name());
}

// ==== Pickers ======================================================================

void UpdateWorkKPIUserController::gruopName_TouchUpInSide() { openPicker(kGroupName); }
void UpdateWorkKPIUserController::gruopWork_TouchUpInSide() { openPicker(kJobGroup); }
void UpdateWorkKPIUserController::nameJobDoing_touchupinside() { openPicker(kJobTitle); }
void UpdateWorkKPIUserController::personGiveJob_TouchUpInSide() { openPicker(kMethodReceive); }

// Opens the sheet from the held list when there is one, otherwise requests the list, keeps it and
// then opens the sheet. A type that is not one of the first three falls to the receive methods.
void UpdateWorkKPIUserController::openPicker(const std::string& type) {
    OptionList* held = type == kGroupName  ? &arrayListGruopName_
                       : type == kJobGroup ? &arrayListGruopJob_
                       : type == kJobTitle ? &arrayListJobName_
                                           : &arrayListMethodReceviePassive_;
    if (!held->empty()) {
        showAlertActionSheetWithType(type, *held);
        return;
    }
    // Jobs are requested for the ticket's current job group; the other lists have no parent and
    // use "0".
    std::string idJob = type == kJobTitle ? ticket()->idJobGroup().value_or("") : "0";
    auto weak = weakAs<UpdateWorkKPIUserController>();
    getListOptionResWithType(type, idJob, [weak, type](const std::optional<OptionList>& list) {
        auto self = weak.lock();
        if (!self || !list) return;
        OptionList kept = *list;
        // The last receive method is the initiative one: not a passive choice.
        if (type == kMethodReceive && !kept.empty()) kept.pop_back();
        // The list is looked up again through the locked screen. The pointer taken above must not
        // be captured, since it points into a screen that may be gone when the answer comes.
        OptionList& held = type == kGroupName  ? self->arrayListGruopName_
                           : type == kJobGroup ? self->arrayListGruopJob_
                           : type == kJobTitle ? self->arrayListJobName_
                                               : self->arrayListMethodReceviePassive_;
        held = kept;
        self->showAlertActionSheetWithType(type, held);
    });
}

// Passes the current choice along with the list: the held id for group, job group and job, but the
// shown name for the receive method.
void UpdateWorkKPIUserController::showAlertActionSheetWithType(const std::string& type, const OptionList& list) {
    auto record = ticket();
    std::string current = type == kGroupName  ? record->idGroup().value_or("")
                          : type == kJobGroup ? record->idJobGroup().value_or("")
                          : type == kJobTitle ? record->jobID().value_or("")
                                              : personGiveJobButton_->currentTitle();
    showOptionPicker(type, list, current);
}

// Stores the picked option in the ticket and shows its name. A null item changes nothing, yet the
// sheet is still dismissed.
void UpdateWorkKPIUserController::InfoViewTD(const std::shared_ptr<ProjectObjRecord>& item, const std::string& type) {
    auto record = ticket();
    if (item) {
        if (type == kGroupName) {
            record->setIdGroup(item->p_ID());
            groupNameButton_->setTitle(item->p_Name());
        } else if (type == kJobGroup) {
            record->setIdJobGroup(item->p_ID());
            gruopWorkButton_->setTitle(item->p_Name());
            // The held job belongs to the former group, so the new group's jobs are loaded and the
            // first one replaces it.
            loadJobsOfGroup(item->p_ID());
        } else if (type == kJobTitle) {
            record->setJobID(item->p_ID());
            record->setWorkNumTitle(item->workNumTitle());
            record->setWorkloadNumTitle(item->workloadNumTitle());
            nameJobDoingButton_->setTitle(item->p_Name());
        } else if (type == kMethodReceive) {
            record->setMethodReceive(KpiText::integerValue(item->p_ID()));
            personGiveJobButton_->setTitle(item->p_Name());
        }
    }
    dismissSheet();
}

// ==== Mode boxes and next ===============================================================

void UpdateWorkKPIUserController::initiativeCheckBox_TouchUpInSide() {
    // Both boxes are set outright, so touching the ticked one again cannot leave the pair without
    // a choice. The display step comes last because it reads them.
    initiativeCheckBox_->setChecked(true);
    passiveCheckBox_->setChecked(false);
    checkShowViewJobModeWithType();
}

void UpdateWorkKPIUserController::passiveCheckBox_TouchUpInSide() {
    passiveCheckBox_->setChecked(true);
    initiativeCheckBox_->setChecked(false);
    checkShowViewJobModeWithType();
}

// Calls the completion exactly once, before returning, with no value for valid entries and a
// message otherwise. It tests that the three ids are present and a mode is ticked. A job group
// without jobs has no job id and so ends in the message.
void UpdateWorkKPIUserController::isCheckValidationNextStepCompletion(
    const std::function<void(const std::optional<std::string>&)>& completion) {
    auto record = ticket();
    bool valid = record->idGroup() && record->idJobGroup() && record->jobID() &&
                 (initiativeCheckBox_->isChecked() || passiveCheckBox_->isChecked());
    completion(valid ? std::nullopt : std::optional<std::string>(kCheckEntries));
}

void UpdateWorkKPIUserController::nextStep_touchupinside() {
    auto record = ticket();
    // Writes the mode from the boxes once more, because switching to initiative in update mode has
    // so far changed only the display.
    if (initiativeCheckBox_->isChecked())
        record->setJobMode(1);
    else if (passiveCheckBox_->isChecked())
        record->setJobMode(2);
    auto weak = weakAs<UpdateWorkKPIUserController>();
    isCheckValidationNextStepCompletion([weak](const std::optional<std::string>& error) {
        auto self = weak.lock();
        if (!self) return;
        if (error)
            self->showMessage(*error);
        else
            self->openUpdateWorkKPIUserLastStepController();
    });
}

// Hands the action type on before the push, so the last step has it when it loads. The ticket is
// not passed, as it stays in ShareData.
void UpdateWorkKPIUserController::openUpdateWorkKPIUserLastStepController() {
    auto lastStep = std::make_shared<UpdateWorkKPIUserLastStepController>();
    lastStep->setActionType(actionType_);
    if (auto navigation = navigationController()) navigation->pushViewController(lastStep, true);
}
