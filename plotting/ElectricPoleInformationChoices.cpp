// The pole form's nine choices: loading their lists, the default rule, and
// the picks.
#include "plotting/ElectricPoleInformationViewController.h"
#include "foundation/utilities/AlertTexts.h"

#include <cstdio>

#include "foundation/helper/VeveHelper.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/photos/UploadImageVaultrixProxy.h"
#include "foundation/records/MapRecords.h"
#include "foundation/registries/Settings.h"
#include "foundation/registries/ShareData.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/utilities/DatetimeConvert.h"
#include "foundation/utilities/NSString.h"
#include "foundation/utilities/SiUtils.h"
#include "foundation/controls/ImageCollectionViewCell.h"
#include "foundation/controls/PhotoViewers.h"
#include "platform/core/Foundation.h"
#include "platform/graphics/UIImage.h"
#include "platform/location/Location.h"
#include "platform/ui/PopupPresenter.h"
#include "plotting/ElectricPoleInfoProxy.h"
#include "plotting/ElectricPoleProxy.h"
#include "plotting/InfoViewViewController.h"
#include "plotting/PhotoSlotStrip.h"
#include "plotting/UploadImageQueuePole.h"

namespace {
using AlertTexts::kAlertTitle;
using PoleChoices::item;
}  // namespace

// ==== Lists and the default rule ===================================================

void ElectricPoleInformationViewController::loadChoice(size_t choice) {
    // The loading title stays until applyDefault() replaces it. choiceChosen() treats it as
    // nothing chosen, so checkValidation() refuses a save while the list is still on its way.
    choices_[choice].button->setTitle(PoleChoices::kLoadingTitle);
    auto weak = weakSelf();
    bool asked = loadChoiceCompletion(choice, [weak, choice](const ProjectList&) {
        if (auto self = weak.lock()) self->applyDefault(choice);
    });
    // When no request went out the completion does not run, so the default is applied here from
    // whatever list is already held; otherwise the button would keep its loading title.
    if (!asked) applyDefault(choice);
}

// Sends the request for one choice and returns whether it was sent. On false the completion is
// dropped unused; on true it runs after an answer or an error, provided the form still exists. The
// choice indexes both the table and choices_ without a check, so it must be below
// PoleChoices::kCount.
bool ElectricPoleInformationViewController::loadChoiceCompletion(size_t choice, ListHandler completion) {
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) return false;
    const PoleChoice& row = PoleChoices::all()[choice];
    auto weak = weakSelf();
    // The answer and the error callback both need the completion, so it is moved into one shared
    // holder that each of them points to.
    auto done = std::make_shared<ListHandler>(std::move(completion));
    // The table row carries a pointer to the proxy's method, which lets one function serve all
    // nine lists.
    auto client = ShareData::instance()->epProxy();
    ((*client).*row.load)(
        [weak, choice, done](const std::optional<ProjectList>& list, const std::string& code,
                             const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            // Only code "0" replaces the list, and "0" without a list stores an empty one. The
            // list is stored before the completion runs because applyDefault() reads it from
            // choices_, not from the argument.
            if (code == "0") self->choices_[choice].list = list.value_or(ProjectList{});
            else self->listLoadFailed(message);
            // A failed load hands on the list held before.
            if (*done) (*done)(self->choices_[choice].list);
        },
        [weak, choice, done](const NSError& error) {
            auto self = weak.lock();
            if (!self) return;
            // A failed request leaves the list untouched but still runs the completion, so a
            // button showing the loading title gets a proper one again.
            self->listLoadFailed(error.localizedDescription());
            if (*done) (*done)(self->choices_[choice].list);
        });
    return true;
}

// Offline this differs from loadChoice(): it raises its own alert and returns before the title
// changes, so the button keeps the pick it shows and no default is applied.
void ElectricPoleInformationViewController::loadChoiceWithoutNetworkAlert(size_t choice) {
    if (!SiUtils::checkNetworkAvailable()) {
        VeveHelper::showAlertVCtrlYesNo(nullptr, "Có lỗi xảy ra", "Vui lòng kiểm tra kết nối mạng và thử lại", "OK");
        return;
    }
    choices_[choice].button->setTitle(PoleChoices::kLoadingTitle);
    auto weak = weakSelf();
    loadChoiceCompletion(choice, [weak, choice](const ProjectList&) {
        if (auto self = weak.lock()) self->applyDefault(choice);
    });
}

void ElectricPoleInformationViewController::listLoadFailed(const std::string& message) {
    // Several failures make one alert.
    if (listAlertShown_) return;
    // The flag drops cleared with the alert's OK. If three lists fail together, the first message
    // is shown and the other two are dropped; a failure after OK raises a new alert.
    listAlertShown_ = true;
    auto weak = weakSelf();
    VeveHelper::showAlertVCtrlYesNo(nullptr, kAlertTitle, message, "OK", [weak] {
        if (auto self = weak.lock()) self->listAlertShown_ = false;
    });
}

// Applies the default to all nine choices from the lists already held, without sending a request.
// Each path through applyDefault() sets a title, so the loading title is replaced within the same
// pass.
void ElectricPoleInformationViewController::setDefaultListOption() {
    for (size_t i = 0; i < PoleChoices::kCount; ++i) {
        choices_[i].button->setTitle(PoleChoices::kLoadingTitle);
        applyDefault(i);
    }
}

// Picks the first entry of the list, except that a saved branch wins for the branch choice. It
// overwrites the id and the title, so running it after the user has picked replaces that pick. The
// result goes to the button, to choices_ and to the record's selected item.
void ElectricPoleInformationViewController::applyDefault(size_t choice) {
    const PoleChoice& row = PoleChoices::all()[choice];
    auto& state = choices_[choice];
    auto rec = record();
    // An empty list leaves the earlier pick in place. With a list of A and B the pick becomes A;
    // if the list later comes back empty, A stays.
    if (!state.list.empty()) state.current = state.list.front();
    // The saved branch is not looked up in the list, so it applies even when the branch list is
    // empty or failed to load.
    if (choice == PoleChoices::kBranch && !branchIdSaved_.empty()) {
        state.id = branchIdSaved_;
        branch_ = branchNameSaved_;
        state.button->setTitle(branchNameSaved_);
        ((*rec).*row.setSelected)(item(branchIdSaved_, branchNameSaved_));
        return;
    }
    if (state.current) {
        state.id = state.current->p_ID();
        // The branch name is also kept apart from the choice because saveData() writes it to the
        // record next to the id.
        if (choice == PoleChoices::kBranch) branch_ = state.current->p_Name();
        state.button->setTitle(state.current->p_Name());
        ((*rec).*row.setSelected)(item(state.current->p_ID(), state.current->p_Name()));
    } else {
        // With neither a list nor an earlier pick, the placeholder title makes choiceChosen()
        // report the choice as missing.
        state.button->setTitle(row.placeholder);
        ((*rec).*row.setSelected)(nullptr);
    }
}

// The numbers here and in the groups below are positions in PoleChoices::all(), with the branch at
// 0. Reordering that table means changing every one of these calls.
void ElectricPoleInformationViewController::getBranchListNew() { loadChoice(0); }
void ElectricPoleInformationViewController::getPoleFunctionListNew() { loadChoice(1); }
void ElectricPoleInformationViewController::getPoleManageListNew() { loadChoice(2); }
void ElectricPoleInformationViewController::getPoleStatusListNew() { loadChoice(3); }
void ElectricPoleInformationViewController::getVoltageListNew() { loadChoice(4); }
void ElectricPoleInformationViewController::getPoleTypeListNew() { loadChoice(5); }
void ElectricPoleInformationViewController::getMaterialPoleListNew() { loadChoice(6); }
void ElectricPoleInformationViewController::getPoleShapeListNew() { loadChoice(7); }
void ElectricPoleInformationViewController::getPoleHeightListNew() { loadChoice(8); }

// These variants leave the button's title alone and ignore whether the request was sent. Offline
// the handler is not called, so a caller must not wait for it.
void ElectricPoleInformationViewController::getBranchListCompletion(ListHandler c) { loadChoiceCompletion(0, std::move(c)); }
void ElectricPoleInformationViewController::getPoleFunctionListCompletion(ListHandler c) {
    loadChoiceCompletion(1, std::move(c));
}
void ElectricPoleInformationViewController::getPoleManageListCompletion(ListHandler c) {
    loadChoiceCompletion(2, std::move(c));
}
void ElectricPoleInformationViewController::getPoleStatusListCompletion(ListHandler c) {
    loadChoiceCompletion(3, std::move(c));
}
void ElectricPoleInformationViewController::getVoltageListCompletion(ListHandler c) { loadChoiceCompletion(4, std::move(c)); }
void ElectricPoleInformationViewController::getPoleTypeListCompletion(ListHandler c) { loadChoiceCompletion(5, std::move(c)); }
void ElectricPoleInformationViewController::getMaterialPoleListCompletion(ListHandler c) {
    loadChoiceCompletion(6, std::move(c));
}
void ElectricPoleInformationViewController::getPoleShapeListCompletion(ListHandler c) {
    loadChoiceCompletion(7, std::move(c));
}
void ElectricPoleInformationViewController::getPoleHeightListCompletion(ListHandler c) {
    loadChoiceCompletion(8, std::move(c));
}

// Of the three groups of loaders, this one leaves the choice as it stands when there is no
// network.
void ElectricPoleInformationViewController::getBranchList() { loadChoiceWithoutNetworkAlert(0); }
void ElectricPoleInformationViewController::getPoleFunctionList() { loadChoiceWithoutNetworkAlert(1); }
void ElectricPoleInformationViewController::getPoleManageList() { loadChoiceWithoutNetworkAlert(2); }
void ElectricPoleInformationViewController::getPoleStatusList() { loadChoiceWithoutNetworkAlert(3); }
void ElectricPoleInformationViewController::getVoltageList() { loadChoiceWithoutNetworkAlert(4); }
void ElectricPoleInformationViewController::getPoleTypeList() { loadChoiceWithoutNetworkAlert(5); }
void ElectricPoleInformationViewController::getMaterialPoleList() { loadChoiceWithoutNetworkAlert(6); }
void ElectricPoleInformationViewController::getPoleShapeList() { loadChoiceWithoutNetworkAlert(7); }
void ElectricPoleInformationViewController::getPoleHeightList() { loadChoiceWithoutNetworkAlert(8); }

// ==== Choices ======================================================================

void ElectricPoleInformationViewController::openChoice(size_t choice) {
    // The form does not show the list itself: it hands the list's name and the pole type to the
    // handler. A pick comes back through selectListItem() under a list name, which is turned into
    // an index again. Without a handler the tap does nothing.
    if (exitElectricPoleInformationVC_handler_)
        exitElectricPoleInformationVC_handler_(PoleChoices::all()[choice].listName, poleType_);
}

void ElectricPoleInformationViewController::btnSelectBranch_touchUpInside() { openChoice(0); }
void ElectricPoleInformationViewController::btnSelectPoleFunction_touchUpInside() { openChoice(1); }
void ElectricPoleInformationViewController::btnSelectPoleManage_touchUpInside() { openChoice(2); }
void ElectricPoleInformationViewController::btnSelectPoleStatus_touchUpInside() { openChoice(3); }
void ElectricPoleInformationViewController::btnSelectVoltage_touchUpInside() { openChoice(4); }
void ElectricPoleInformationViewController::btnSelectPoleType_touchUpInside() { openChoice(5); }
void ElectricPoleInformationViewController::btnSelectMaterialPole_touchUpInside() { openChoice(6); }
void ElectricPoleInformationViewController::btnSelectPoleShape_touchUpInside() { openChoice(7); }
void ElectricPoleInformationViewController::btnSelectPoleHeight_touchUpInside() { openChoice(8); }

// Stores a pick without checking it against the loaded list. Unlike applyDefault() it leaves the
// record alone; the id reaches the record when saveData() runs.
void ElectricPoleInformationViewController::setChoice(size_t choice, const std::string& id, const std::string& name) {
    auto& state = choices_[choice];
    state.id = id;
    state.current = item(id, name);
    if (choice == PoleChoices::kBranch) branch_ = name;
    // Without a button the id, the item and the branch name are still kept; just the title is
    // skipped.
    if (state.button) state.button->setTitle(name);
}

void ElectricPoleInformationViewController::selectListItem(const std::string& listName, const std::string& pickedId,
                                                          const std::string& pickedName) {
    // A list name the table does not know gives no index, and the pick is ignored.
    if (auto choice = PoleChoices::indexOf(listName)) setChoice(*choice, pickedId, pickedName);
}

void ElectricPoleInformationViewController::selectItemWithObj(const std::shared_ptr<ProjectObjRecord>& picked,
                                                             const std::string& actionType) {
    if (!picked) return;
    // The action type is the list name that was given to the sheet when it was opened, so it leads
    // back to the right choice.
    selectListItem(actionType, picked->p_ID(), picked->p_Name());
}

void ElectricPoleInformationViewController::showAlertActionSheetViewControlerWithType(
    const std::string& listName, const std::vector<std::shared_ptr<ProjectObjRecord>>& arrayList,
    const std::string& idItem) {
    // The sheet's controller is made on first use and then kept, with the delegate set once. The
    // list, the name and the current id belong to one opening and have to be set each time.
    if (!infoListElecPoleViewController_) {
        infoListElecPoleViewController_ = std::make_shared<OptionInfoListElecPoleViewController>();
        infoListElecPoleViewController_->setOptionInfoListElecPoleDelegate(
            sharedAs<ElectricPoleInformationViewController>());
    }
    auto sheet = infoListElecPoleViewController_;
    sheet->setArrObjList(arrayList);
    sheet->setActionType(listName);
    sheet->setIdItem(idItem);
    CGSize screen = UIScreen::mainScreen().bounds().size;
    InfoViewViewController::showInActionSheet(sharedAs<UIViewController>(), sheet,
                                              CGSizeMake(screen.width, screen.height / 2));
    // The controller is reused between lists, so its table has to be reloaded to drop the rows of
    // the list shown before.
    sheet->listTableView()->reloadData();
}
