// The project-object form filled from the record, and its choices: project,
// branch, district, capacity and cabinet type, and the two tabs.
#include "plotting/SearchProjectObjectViewController.h"
#include "foundation/utilities/AlertTexts.h"

#include <nlohmann/json.hpp>

#include "foundation/controls/PhotoViewers.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/records/MapRecords.h"
#include "foundation/registries/ShareData.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/requests/TVLHttpClient.h"
#include "foundation/utilities/NSString.h"
#include "foundation/utilities/SiUtils.h"
#include "objects/ObjectProxy.h"
#include "platform/core/Foundation.h"
#include "platform/graphics/UIImage.h"
#include "platform/location/Location.h"
#include "platform/ui/PopupPresenter.h"
#include "plotting/PhotoSlotStrip.h"
#include "plotting/PointInfoAdvancedViewController.h"
#include "plotting/SearchProjectObject.h"
#include "plotting/SearchProjectObjectValues.h"
#include "plotting/UploadImageQueuePole.h"

using nlohmann::json;

namespace {

using AlertTexts::kAlertTitle;
using SearchProjectObjectValues::idNumber;
// Marks a capacity that was confirmed although many free ports are around; takeCapacity and the
// update filling both use it.
const UIColor kWarningColour(255.0 / 255.0, 186.0 / 255.0, 92.0 / 255.0, 1.0);

// Never returns null: a choice that was not stored becomes a new record, so callers read its id
// and name without a check.
std::shared_ptr<ProjectObjRecord> stored(const std::string& key) {
    auto record = ProjectObjRecord::loadCustomObjectWithKey(key);
    return record ? record : std::make_shared<ProjectObjRecord>();
}

// The port count of a capacity name ("TD 16port" gives 16): its second
// blank-separated word without "port"; nothing when that is no number.
std::optional<int64_t> capacityOf(const std::string& name) {
    // For "TD 16port" the blank is at 2 and the word starts at 3. A name without a blank has no
    // second word and gives nothing.
    size_t start = name.find(' ');
    if (start == std::string::npos) return std::nullopt;
    while (start < name.size() && name[start] == ' ') ++start;
    // Without a further blank, find returns npos and substr takes the rest of the name, here
    // "16port". A name ending in blanks gives an empty word, which is turned away below.
    std::string word = name.substr(start, name.find(' ', start) - start);
    for (size_t at = word.find("port"); at != std::string::npos; at = word.find("port")) word.erase(at, 4);
    if (word.empty()) return std::nullopt;
    // Only digits pass, so "-16" or "16.5" gives nothing and idNumber is never handed a sign or a
    // point.
    for (char c : word)
        if (c < '0' || c > '9') return std::nullopt;
    return idNumber(word);
}

}  // namespace

// ==== Filling ===================================================================

void SearchProjectObjectViewController::getTokenUploadImage() {
    // The form is filled from the token request's callback, not directly. The screen may have
    // closed by then, hence the weak pointer, and flagAction_ is read at that moment.
    auto weak = weakSelf();
    PhotoSlotStrip::requestToken("Vui lòng kiểm tra kết nối mạng và thử lại", [weak] {
        if (auto self = weak.lock()) self->getDataWithflagAction(self->flagAction_);
    });
}

// Inserting starts from the project, branch and district stored by key and from the current
// location; updating starts from the shared record. Any other mode leaves the form untouched.
void SearchProjectObjectViewController::getDataWithflagAction(const std::string& mode) {
    auto rec = record();
    auto branch = stored("tDBranchList");
    auto district = stored("TDDistrict");
    if (mode == kInsert) {
        auto project = stored("projectList");
        lbl_ProjectID_ = project->p_ID();
        selectProjectBtn_->setTitle(project->p_Name().empty() ? kNoProject : project->p_Name());
        branchId_ = branch->p_ID();
        brandButton_->setTitle(branch->p_Name());
        districtId_ = district->p_ID();
        districtButton_->setTitle(district->p_Name());
        selectTDNameBtn_->setBackgroundColor(UIColor::clearColor());
        latLongTxt_->setText(mylocation_);
        // The address arrives later and is written into the address field by the callback.
        addressInfoWithLocation(mylocation_);
    } else if (mode == kUpdate) {
        lbl_ProjectID_ = rec->sproobj_projectID();
        lbl_ProObjName_ = rec->sproobj_projectName();
        selectProjectBtn_->setTitle(lbl_ProObjName_.empty() ? kNoProject : lbl_ProObjName_);
        lbl_TdName_ = rec->sproobj_tdName();
        selectTDNameBtn_->setTitle(lbl_TdName_.empty() ? kNoCapacity : lbl_TdName_);
        if (rec->warning() == 1) selectTDNameBtn_->setBackgroundColor(kWarningColour);
        // The point's own branch and district, named from the stored choices
        // or the branch's districts.
        branchId_ = rec->sproobj_branchId();
        // The branch chosen in the filter names it; another branch is named
        // from the user's kept branch list, else shown by its id.
        if (branch->p_ID() == branchId_)
            brandButton_->setTitle(branch->p_Name());
        else
            brandButton_->setTitle(InfoViewViewController::keptBranchName(branchId_).value_or(branchId_));
        // Set before the list is requested, because the callback compares each entry with
        // districtId_ as it is when the answer comes. If no entry matches, the button keeps its
        // title.
        districtId_ = rec->sproobj_districtId();
        if (district->p_ID() == districtId_) {
            districtButton_->setTitle(district->p_Name());
        } else {
            auto weak = weakSelf();
            getListDistrictWithBranchID(branchId_, [weak](const std::vector<std::shared_ptr<ProjectObjRecord>>& list) {
                auto self = weak.lock();
                if (!self) return;
                for (const auto& entry : list)
                    if (entry && entry->p_ID() == self->districtId_) {
                        self->districtButton_->setTitle(entry->p_Name());
                        break;
                    }
            });
        }
        // The result of replaceNull is written back, so the record and the field hold the same
        // text. The note is treated alike.
        rec->setSproobj_address(NSString::replaceNull(rec->sproobj_address()));
        addressTxt_->setText(rec->sproobj_address());
        latLongTxt_->setText(rec->sproobj_latlng());
        rec->setSproobj_note(NSString::replaceNull(rec->sproobj_note()));
        noteTxt_->setText(rec->sproobj_note());
        // A fresh list is built even when the record has no photo keys, so the strip does not go
        // on showing those of an earlier filling. setStored comes first, as the two calls after it
        // are given no list.
        auto references = newMutableList<std::shared_ptr<ImageResult>>();
        if (rec->sproobj_url())
            for (const auto& reference : *rec->sproobj_url())
                references->push_back(ImageResult::parseDataWithImgLink(reference, ""));
        strip_->setStored(references);
        strip_->initArrIndex();
        strip_->loadStoredPhotos();
    }
}

void SearchProjectObjectViewController::getListDistrictWithBranchID(
    const std::string& branchId, std::function<void(const std::vector<std::shared_ptr<ProjectObjRecord>>&)> done) {
    // Emptied before the network check, so without network the list is empty rather than that of
    // another branch. In that case done is not called.
    arrayDistrict_.clear();
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) return;
    overlay_.showLoadingWith(view());
    auto weak = weakSelf();
    ShareData::instance()->objectProxy()->GetListDistrictByBranchID(
        branchId,
        [weak, done](const json& result, const std::string& code, const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            self->overlay_.stopLoadingWith(self->view());
            // Any code other than "0" shows the server's message and ends here without calling
            // done.
            if (code != "0") {
                self->showAlertBox(kAlertTitle, message);
                return;
            }
            if (result.is_array())
                for (const auto& element : result)
                    if (auto entry = ProjectObjRecord::pasreDistricListRecord(element))
                        self->arrayDistrict_.push_back(entry);
            // Also reached with an empty list, when the result is no array or no element could be
            // parsed. The list is passed as a reference to the member, so a callback that wants to
            // keep it must copy it.
            if (done) done(self->arrayDistrict_);
        },
        [weak](const NSError& error) {
            auto self = weak.lock();
            if (!self) return;
            self->overlay_.stopLoadingWith(self->view());
            self->showAlertBox(kAlertTitle, error.localizedDescription());
        });
}

void SearchProjectObjectViewController::addressInfoWithLocation(const std::string& position) {
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) return;
    auto weak = weakSelf();
    // An error is not reported: without an address the field keeps its text.
    TVLHttpClient::sharedHTTPClient()->getAddressFromLocation(
        position, [weak](const std::optional<NSError>&, std::shared_ptr<MapAddressModel> address) {
            auto self = weak.lock();
            if (self && address) self->addressTxt_->setText(address->address());
        });
}

// ==== Choices =====================================================================

void SearchProjectObjectViewController::showAlertActionSheetViewControlerWithType(const std::string& key) {
    // The picker is kept and used again for each choice. The cast fails when none is held yet or
    // the held controller is of another type, and then a new one is loaded from the nib.
    auto picker = std::dynamic_pointer_cast<InfoViewViewController>(infoViewControler());
    if (!picker) {
        picker = ScreenFactory::loadNibAs<InfoViewViewController>("InfoViewViewController");
        if (!picker) return;
        setInfoViewControler(picker);
    }
    // Every input is set again at each opening, as a reused picker still carries the values of the
    // previous choice.
    picker->setCabType(cabType_);
    picker->setActionType(key);
    picker->setObj(std::make_shared<ProjectObjRecord>());
    picker->setName(selectTDNameBtn_->currentTitle());
    picker->setObjBranch(stored("tDBranchList"));
    picker->setObjDistrict(stored("TDDistrict"));
    // For other keys the picker works with the stored branch and district as they are.
    if (key == "TDDistrict" || key == "projectList") {
        // The lists of the form's own branch and district.
        picker->objBranch()->setP_ID(branchId_);
        picker->objDistrict()->setP_ID(districtId_);
    }
    // Being the picker's delegate makes InfoViewTD below the place where a pick enters the form.
    picker->setInfoViewTDDelegate(sharedAs<SearchProjectObjectViewController>());
    CGRect screen = UIScreen::mainScreen().bounds();
    InfoViewViewController::showInActionSheet(sharedAs<SearchProjectObjectViewController>(), picker,
                                              CGSizeMake(screen.size.width, screen.size.height / 2));
    hideKeyboard();
}

// Name, title, warning and colour change together. A pick that needed no confirmation sets the
// warning to 0 and clears the colour, so an earlier confirmation does not carry over to it. The
// record receives only the warning here, not the name.
void SearchProjectObjectViewController::takeCapacity(const std::string& name, bool warned) {
    lbl_TdName_ = name;
    selectTDNameBtn_->setTitle(name);
    record()->setWarning(warned ? 1 : 0);
    selectTDNameBtn_->setBackgroundColor(warned ? kWarningColour : UIColor::clearColor());
}

// A null entry changes nothing and leaves the sheet open.
void SearchProjectObjectViewController::InfoViewTD(const std::shared_ptr<ProjectObjRecord>& entry,
                                                   const std::string& actionType) {
    if (!entry) return;
    if (actionType == "TdCapacity") {
        auto& defaults = NSUserDefaults::standardUserDefaults();
        // A key that was never stored reads as 0. With 40 and 10 the difference is 30, so "TD
        // 16port" asks for confirmation; with 20 and 10 it is 10, below 16, and the capacity is
        // taken at once. Equal values ask too, and a name without a port count never does.
        int64_t free = defaults.integerForKey("portfree_value") - defaults.integerForKey("port_hienhuu_value");
        auto capacity = capacityOf(entry->p_Name());
        if (!capacity || free < *capacity) {
            takeCapacity(entry->p_Name(), false);
        } else {
            auto weak = weakSelf();
            std::string name = entry->p_Name();
            // Nothing is stored until the user agrees. The cancel button is given only a title, so
            // refusing leaves the previous capacity, warning and colour. The name is copied into
            // the blocks because they run after this call may have returned.
            VeveHelper::dispatchMain([weak, name] {
                VeveHelper::showAlertVCtrlYesNo(
                    nullptr, kAlertTitle,
                    "Số port free xung quanh\n Dung lượng port trong phạm vi chấm còn nhiều, bạn có chắc chắn chấm "
                    "tập điểm này không",
                    "Đồng ý",
                    [weak, name] {
                        if (auto self = weak.lock()) self->takeCapacity(name, true);
                    },
                    std::string("Huỷ"));
            });
        }
    } else if (actionType == "projectList") {
        selectProjectBtn_->setTitle(entry->p_Name());
        lbl_ProjectID_ = entry->p_ID();
        lbl_ProObjName_ = entry->p_Name();
        // The project id goes into the record at once, whereas branch and district picks change
        // only the form's own fields and titles.
        record()->setSproobj_projectID(entry->p_ID());
    } else if (actionType == "tDBranchList") {
        branchId_ = entry->p_ID();
        brandButton_->setTitle(entry->p_Name());
    } else if (actionType == "TDDistrict") {
        districtId_ = entry->p_ID();
        districtButton_->setTitle(entry->p_Name());
    }
    // Only a presented alert or action sheet is closed; another kind of presented screen stays.
    if (auto sheet = presentedViewController(); sheet && isAlert(sheet)) sheet->dismissViewControllerAnimated(true);
}

void SearchProjectObjectViewController::setCabType(const std::string& code) {
    // Pressing the current type again returns here, so the capacity title is not reset.
    if (cabType_ == code) return;
    std::shared_ptr<UIButton> buttons[] = {cabADSLBtn_, cabFTTHBtn_, cabPONBtn_};
    // The index relies on the button order above: "0" is the first, "1" the second, and any other
    // code falls to the third.
    auto pressed = buttons[code == "0" ? 0 : code == "1" ? 1 : 2];
    auto highlight = viewBackgroundAnimation_;
    CGRect frame = pressed->frame();
    // The highlight slides to the pressed button's frame, which was copied beforehand. That button
    // then turns clear while the other two take the background of the coordinates field.
    UIView::animateWithDuration(0.3, [highlight, frame] { highlight->setFrame(frame); });
    for (const auto& b : buttons)
        b->setBackgroundColor(b == pressed ? UIColor::clearColor()
                                           : latLongTxt_->backgroundColor().value_or(UIColor::clearColor()));
    cabType_ = code;
    selectTDNameBtn_->setTitle(kNoCapacity);
}

void SearchProjectObjectViewController::getTDNameADSL() { setCabType("0"); }
void SearchProjectObjectViewController::getTDNameFTTH() { setCabType("1"); }
void SearchProjectObjectViewController::getTDNamePON() { setCabType("2"); }

// Only the view of the second tab is taken off. Its controller is kept, so the next switch shows
// the same one again. Asking isViewLoaded first avoids loading a view merely to remove it.
void SearchProjectObjectViewController::bt_basicInfo_touchUpInside() {
    if (!pointInfoAdvancedVC_) pointInfoAdvancedVC_ = std::make_shared<PointInfoAdvancedViewController>();
    if (pointInfoAdvancedVC_->isViewLoaded()) pointInfoAdvancedVC_->view()->removeFromSuperview();
    dismissKeyboard();
}

void SearchProjectObjectViewController::bt_advancedInfo_touchUpInside() {
    if (!pointInfoAdvancedVC_) pointInfoAdvancedVC_ = std::make_shared<PointInfoAdvancedViewController>();
    CGRect screen = UIScreen::mainScreen().bounds();
    // The tab starts 43 points from the top and ends 50 above the bottom: on a height of 667 it is
    // 574 high and ends at 617.
    pointInfoAdvancedVC_->view()->setFrame(CGRectMake(0, 43, screen.size.width, screen.size.height - 43 - 50));
    // Adding a view that is already a subview only brings it to the front, so pressing the tab
    // twice does not stack two copies.
    view()->addSubview(pointInfoAdvancedVC_->view());
    dismissKeyboard();
}
