// Opening a task from the list: the distance rule at the object, the
// check-in, the task copied into the shared holder, its checklist loaded,
// the first screen of its category.
#include <cstdio>

#include "foundation/controls/Submission.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/AppLog.h"
#include "foundation/utilities/SiUtils.h"
#include "objects/ObjectProxy.h"
#include "outside_plant/task_lists/NgoaiViTaskListViewController.h"
#include "outside_plant/td_checklist/NgoaiViProxy.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NSError.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/UIActivityIndicatorView.h"

namespace {

std::string coordinateText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return text;
}

void writeOpeningSetting(const char* key, const std::string& value) {
    auto& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setString(key, value);
    defaults.synchronize();
}

}  // namespace

void NgoaiViTaskListViewController::didSelectRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                                            const NSIndexPath& indexPath) {
    auto index = static_cast<size_t>(indexPath.row);
    std::string latText = coordinateText(lat_), lngText = coordinateText(lng_);
    auto weak = weakList();
    if (flagTab_ == 2 || flagTab_ == 1) {
        auto& rows = isSearch_ ? arrSearch_ : (flagTab_ == 2 ? arrActive_ : arrDeActive_);
        if (index >= rows.size()) return;
        item_ = rows[index];
        std::string type = item_->ch_type();
        auto position = itemLocationWith(item_->ch_objLatLng());
        if (flagTab_ == 2) {
            if (type == "tapdiem" || type == "cap" || type == "hambe") {
                checkCell(item_, true);
                return;
            }
            DispatchQueue::main()->async([weak, position] {
                auto self = weak.lock();
                if (!self) return;
                self->checkCurentFromAlert(position, [weak](bool near) {
                    if (auto again = weak.lock()) again->checkCell(again->item_, near);
                });
            });
            return;
        }
        if (type == "tapdiem") {
            checkInNgoaiViWithObject(item_, latText, lngText);
        } else if (type == "tucap" || type == "manchon") {
            DispatchQueue::main()->async([weak, position, latText, lngText] {
                auto self = weak.lock();
                if (!self) return;
                self->checkCurentLocationAlert(position, [weak, latText, lngText](bool near) {
                    auto again = weak.lock();
                    if (again && near) again->checkInWithObject(again->item_, latText, lngText, true);
                });
            });
        } else if (type == "cap" || type == "hambe") {
            checkCell(item_, true);
        }
        return;
    }
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) return;
    if (index >= arrUploadLater_.size()) return;
    item_ = arrUploadLater_[index];
    writeOpeningSetting(NgoaiViSettings::kChecklistIdKey, item_->ch_checkListID());
    DispatchQueue::main()->async([weak] {
        auto self = weak.lock();
        if (!self) return;
        VeveHelper::showAlertVCtrlYesNo(
            self, kAlertTitle, self->listMode_.uploadQuestion, kAgree,
            [weak] {
                if (auto again = weak.lock()) again->startUploadLater(again->categoryID());
            },
            std::string(kCancel));
    });
}

void NgoaiViTaskListViewController::checkInNgoaiViWithObject(const std::shared_ptr<CheckListRecord>& object,
                                                             const std::string& lat, const std::string& lng) {
    if (!SiUtils::checkNetworkAvailable()) {
        showAlertBox(kNoNetworkTitle, kNetworkMessage);
        return;
    }
    // The service judges the position: without a fix there is none to send.
    if (!hasFix_) {
        showAlertBox(kAlertTitle, kNoFixMessage);
        return;
    }
    showLoading();
    ShareData::instance()->setIsNgoaiViActive(false);
    auto weak = weakList();
    std::string checkListId = item_ ? item_->ch_checkListID() : object->ch_checkListID();
    ShareData::instance()->objectProxy()->GetCheckInNgoaiVi(
        object->ch_popName(), object->ch_cabType(), lat, lng, checkListId,
        [weak, object](const std::optional<std::string>&, const std::string& code, const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            if (code == "0") {
                self->checkCell(object, true);
                return;
            }
            self->activityIndicator_->stopAnimating();
            self->activityIndicator_->setHidden(true);
            self->showAlertBox(kAlertTitle, message);
        },
        [weak](const NSError&) {
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            self->showAlertBox(kNoNetworkTitle, kNetworkMessage);
        });
}

void NgoaiViTaskListViewController::checkInWithObject(const std::shared_ptr<CheckListRecord>& object,
                                                      const std::string& lat, const std::string& lng, bool edit) {
    auto weak = weakList();
    ShareData::instance()->objectProxy()->CheckInNgoaiVi_V2(
        *object, lat, lng, NgoaiViSettings::mode(),
        [weak, object, edit](const std::optional<std::string>&, const std::string& code, const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            if (code == "0") {
                ShareData::instance()->setIsNgoaiViActive(false);
                self->checkCell(object, edit);
                return;
            }
            // "3" already offered a new sign-in.
            if (code != "3") self->showAlertBox(kAlertTitle, message);
        },
        [weak](const NSError& error) {
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            self->showAlertBox(kAlertTitle, error.localizedDescription());
        });
}

void NgoaiViTaskListViewController::checkCell(const std::shared_ptr<CheckListRecord>& object, bool edit) {
    if (!object) return;
    writeOpeningSetting(NgoaiViSettings::kChecklistIdKey, object->ch_checkListID());
    auto holder = ShareData::instance()->ngoaiViProxy();
    holder->setCheckListName(object->ch_popName());
    holder->setGlobalCheckListId(object->ch_checkListID());
    holder->setIsActive(object->ch_isActive());
    holder->setTypePop(object->ch_typePop());
    holder->setMaintainCode(object->ch_maintainCode());
    holder->setTimeLine(object->ch_timeLine());
    holder->setCheckListType(object->ch_checkListType());
    holder->setTdName(object->ch_tdName());
    holder->setCheckNamePop(object->ch_namePop());
    holder->setType(object->ch_type());
    holder->setObjLatLag(object->ch_objLatLng());
    holder->setIsEdit(edit);
    holder->clearAllData();
    writeOpeningSetting(NgoaiViSettings::kModeKey, listMode_.mode);
    bool fresh = object->ch_isActive() == "0" && object->ch_type() == "tapdiem" &&
                 (listMode_.inspection || object->ch_isKSNV() == "0");
    if (fresh) {
        showViewByType("tapdiem", false);
        activityIndicator_->stopAnimating();
        activityIndicator_->setHidden(true);
        return;
    }
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) return;
    loadDataWithChecklistID(object->ch_checkListID(), object->ch_type());
}

void NgoaiViTaskListViewController::loadDataWithChecklistID(const std::string& checkListId, const std::string& type) {
    showLoading();
    auto weak = weakList();
    loadDataNgoaiVi(checkListId, type, [weak, checkListId, type](bool loaded) {
        auto self = weak.lock();
        if (!self || !loaded) return;
        ShareData::instance()->setIsNgoaiViActive(false);
        writeOpeningSetting(NgoaiViSettings::kChecklistIdKey, checkListId);
        if (self->item_) ShareData::instance()->ngoaiViProxy()->setCheckListName(self->item_->ch_popName());
        self->showViewByType(type, false);
    });
}

void NgoaiViTaskListViewController::detailRefused(const std::string& code, const std::string& message) {
    // "3" already offered a new sign-in.
    if (code != "3") showAlertBox(kAlertTitle, message);
}

void NgoaiViTaskListViewController::showViewByType(const std::string& type, bool isActive) {
    auto navigation = navigationController();
    if (!navigation) return;
    std::string nib;
    if (type == "cap" || type == "hambe") {
        if (!cableMapViewcontroller_) cableMapViewcontroller_ = ScreenFactory::loadNib("CableMapViewController");
        auto map = std::dynamic_pointer_cast<NgoaiViTaskMapScreen>(cableMapViewcontroller_);
        if (!map) {
            cableMapViewcontroller_.reset();
            AppLog::log(listMode_.nibName + ": the task map CableMapViewController is not available; nothing opens");
            return;
        }
        cableMapViewcontroller_->navigationItem()->setHidesBackButton(true);
        map->setIsTypeMain(listMode_.mode);
        map->setIsMaintenance(flagTab_ == 2);
        map->setType(type);
        map->setIsActiveKhaoSat(isActive);
        navigation->pushViewController(cableMapViewcontroller_, true);
        return;
    }
    if (type == "tapdiem")
        nib = "NgoaiViStep1ViewController";
    else if (type == "manchon")
        nib = "NgoaiViManChonViewController";
    else if (type == "tucap")
        nib = "NgoaiViTuCapStep1ViewController";
    else
        return;
    auto screen = ScreenFactory::loadNib(nib);
    if (!screen) {
        AppLog::log(listMode_.nibName + ": the screen " + nib + " is not available; nothing opens");
        return;
    }
    navigation->pushViewController(screen, true);
}
